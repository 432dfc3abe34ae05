#include "ActiveX/GCProtocol/untGCSCMethods.h"

#include <objbase.h>

#include <algorithm>
#include <array>

#include "ActiveX/GCProtocol/untGCErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxSelectString.h"

using enum TOperationType;

namespace {

constexpr int kNo = -1;
constexpr int kBarcodeBonusCard = 5;

// The program's code of each operation for each kind of card; kNo where the kind does not serve it. A bonus card's
// entry calls nothing, so its code is 0.
struct TStoreCardOperation {
    TOperationType Operation;
    std::array<int, kGCSCCardTypes> Codes;
};
constexpr TStoreCardOperation GCSCOperationCodes[] = {
    {Payment, {kNo, 753, 763, 773, 783, 783}},          {ActivateWithoutSum, {741, kNo, kNo, 771, 781, 781}},
    {ActivateWithSum, {kNo, 752, 762, kNo, kNo, kNo}},  {AddBonus, {kNo, kNo, kNo, kNo, 784, 784}},
    {Prepayment, {kNo, 756, kNo, kNo, kNo, kNo}},       {Balance, {747, 757, 767, 777, 787, 787}},
    {DiscountRequest, {745, kNo, kNo, kNo, kNo, kNo}},  {BonusCardEntry, {kNo, kNo, kNo, kNo, 0, 0}},
    {BonusCardBalance, {kNo, kNo, kNo, kNo, 787, 787}}, {BonusPayment, {kNo, kNo, kNo, kNo, 783, 783}},
    {BonusAccrual, {kNo, kNo, kNo, kNo, 784, 784}},
};

// Every operation of the table; the kind of card gives its code afterwards.
constexpr TOwnOperation kOwnOperations[] = {
    {ActivateWithoutSum, TTransType::Sale}, {ActivateWithSum, TTransType::Sale},  {AddBonus, TTransType::Sale},
    {Prepayment, TTransType::Sale},         {Balance, TTransType::Sale},          {DiscountRequest, TTransType::Sale},
    {BonusCardEntry, TTransType::Sale},     {BonusCardBalance, TTransType::Sale}, {BonusPayment, TTransType::Sale},
    {BonusAccrual, TTransType::Sale},
};

constexpr TReportOperation kStoreCardOperations[] = {
    {0, "ОПЛАТА"},
    {1, "ВОЗВРАТ"},
    {2, "ОТМЕНА ОПЛАТЫ"},
    {3, "ОТМЕНА ВОЗВРАТА"},
    {4, "АКТИВАЦИЯ БЕЗ СУММЫ"},
    {5, "АКТИВАЦИЯ С СУММОЙ"},
    {6, "НАЧИСЛЕНИЕ БОНУСА"},
    {7, "ВНЕСЕНИЕ ПРЕДОПЛАТЫ"},
    {8, "ПРОСМОТР БАЛАНСА"},
    {10, "ЗАПРОС СКИДКИ"},
};
constexpr TCardJournal kStoreCardJournal{.Terminal = TReportTerminal::None, .Operations = kStoreCardOperations};

const std::array<int, kGCSCCardTypes>& CodesOf(TOperationType operation) {
    return std::ranges::find(GCSCOperationCodes, operation, &TStoreCardOperation::Operation)->Codes;
}

bool OnBonusCard(TOperationType operation) {
    return operation == BonusCardBalance || operation == BonusPayment || operation == BonusAccrual;
}

// The 16 bytes of a new GUID in their order in memory, as hexadecimal digits.
std::string NewGuidText() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) throw EErrorDrv(kResultUnknownError, {.Description = "CoCreateGuid"});
    const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < sizeof guid; ++i) text += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0xF]};
    return text;
}

}  // namespace

void TGCSCMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Payment, ActivateWithoutSum, ActivateWithSum, AddBonus, Prepayment, Balance,
                               DiscountRequest, BonusCardEntry, BonusCardBalance, BonusPayment, BonusAccrual});
}

int TGCSCMethods::ChooseCardType() const {
    const auto& codes = CodesOf(OperationType);
    std::vector<TSelectItem> kinds;
    for (int kind = 0; kind < kGCSCCardTypes; ++kind) {
        if (codes[kind] != kNo && settings_.IsCardEnabled(kind)) kinds.push_back({GCSCCardTypeNames[kind], kind});
    }
    if (kinds.empty()) throw EErrorDrvProperty(kResultBadOperationType);
    // Both bonus cards are one card to the centre when it is known already.
    if (kinds.size() == 1 || (kinds.size() == 2 && OnBonusCard(OperationType))) return kinds.front().Id;
    const auto kind = SelectString(kinds, "Выберите тип карты", false, kinds.front().Id);
    if (!kind) throw EErrorDrv(kResultInterrupted);
    return *kind;
}

void TGCSCMethods::PrepareOnLineAuthorization() {
    BeginPreparation({.Others = kOwnOperations});
    CheckPaths();
    dll_.SetPaths(PathAC, PathDB);
    dll_.PrepareFiles(OperationType == BonusCardBalance);

    const int kind = ChooseCardType();
    TransType = static_cast<TTransType>(CodesOf(OperationType)[kind]);
    AuthorizationType = TAuthorizationType::ReaderPIN;
    const bool onBonusCard = OnBonusCard(OperationType);
    const bool bonusReceipt = OperationType == BonusPayment || OperationType == BonusAccrual;
    EndPreparation({.ReaderEntry = settings_.TypeCardReader == kTillReader && !onBonusCard && kind != kBarcodeBonusCard,
                    .ReferenceNumber = bonusReceipt});
    NeedBarcode = !onBonusCard && kind == kBarcodeBonusCard;
    NeedBonusCard = onBonusCard;
    NeedWaresData = bonusReceipt;
    NeedPaymentsData = OperationType == BonusAccrual;
    NeedSumm = OperationType != ActivateWithoutSum && OperationType != Balance && OperationType != BonusCardEntry &&
               OperationType != BonusCardBalance;
    if (OperationType == ActivateWithSum || OperationType == Prepayment) SumWareCode = settings_.WareCode;
}

void TGCSCMethods::CheckInputs() const {
    // Points are paid and accrued by the card entry's reference, without which the centre would take the receipt
    // for no entry at all.
    if (NeedReferenceNumber && ReferenceNumber.empty()) throw EErrorDrvProperty(kResultBadReferenceNumber);
}

TGCRequest TGCSCMethods::Request() const {
    TGCRequest request{.Code = static_cast<int>(TransType), .Amount = GetSum(), .AddParam = settings_.AddParam};
    // Any reader but the till's reads the card itself.
    if (settings_.TypeCardReader == kTillReader) {
        std::string card;
        if (NeedReaderEntryDataTracks) {
            card = DataTrack2;
            request.CardError = kResultBadTrack2;
        } else if (NeedBarcode) {
            card = Barcode;
            request.CardError = kResultBadBarcode;
        } else if (NeedBonusCard) {
            card = BonusCard;
            request.CardError = kResultBadBonusCard;
        }
        request.SecondReader = card.starts_with(kBarcodeMark);
        request.CardText = StripEntryMark(card);
    }
    if (NeedReferenceNumber) {
        request.Guid = ReferenceNumber;
        request.Cid = std::to_string(ECRReceiptNumber);
    }
    return request;
}

void TGCSCMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] {
        CardType = "GCSC";
        TerminalID.clear();
        MerchNumber.clear();
        ClearMerchantFields();
        Commission = 0;
        ClearAuthState();
    });
    chequeText_.clear();

    if (OperationType == BonusCardEntry) {
        // The centre is not asked: the card and a new reference go to the host for the operations that follow.
        ReferenceNumber = NewGuidText();
        BonusCard = NeedReaderEntryDataTracks ? kStripeMark + DataTrack2
                    : NeedBarcode             ? kBarcodeMark + Barcode
                                              : std::string();
        return;
    }

    const TGCRequest request = Request();
    const TGCdll::TWareCodeReplacement replacement{settings_.NeedReplaceWareCode, settings_.SpecialWareCode};
    if (OperationType == BonusPayment) {
        dll_.WriteParams(WaresData, replacement, "P;" + std::to_string(ToKopecks(GetSum())));
    } else if (OperationType == BonusAccrual) {
        dll_.WriteParams(WaresData, replacement, GCAccrualPayments(PaymentsData));
    }

    const TGCAnswer answer = dll_.Execute(ResponseTimeout, request, OperationType == BonusCardBalance);
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    AuthCode = answer.AuthCode;
    CardNumber = answer.CardNumber;
    TransID = answer.TransID;
    SlipNumber = MsgNumber = answer.MsgNumber;
    ResponseCode = answer.ResponseCode;
    chequeText_ = answer.ChequeText;
    // Store cards keep what the centre gives.
    Discount = answer.Discount;
    Bonus = answer.Bonus;
    if (OperationType == BonusCardBalance) {
        Sum = dll_.Balance();
        chequeText_.clear();
    }

    RaiseProtocolError(GCErrorTable, ResponseCode,
                       {.Description = answer.Message, .Flags = chequeText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
}

void TGCSCMethods::CreateSlip(int) {
    AddFramedText(Slip, chequeText_);
}

int TGCSCMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(GCErrorTable, responseCode);
}

const TCardJournal& TGCSCMethods::JournalLayout() const {
    return kStoreCardJournal;
}
