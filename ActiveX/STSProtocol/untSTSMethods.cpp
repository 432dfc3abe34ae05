#include "ActiveX/STSProtocol/untSTSMethods.h"

#include "ActiveX/STSProtocol/untSTSErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/Format.h"
#include "common/rtl/StringList.h"
#include "common/ui/Application.h"
#include "common/ui/KmxSelectString.h"
#include "common/ui/KmxWaitForm.h"

namespace {

// The library cancels nothing: a cancellation is the opposite operation.
constexpr TCardTransTypes kTransTypes{.CancelPayment = TTransType::Refund, .CancelRefund = TTransType::Sale};

// Shown, without a button, while the library works; the library has windows of its own.
std::unique_ptr<TKmxWaitForm> ShowWaiting(std::string_view text) {
    auto window = TKmxWaitForm::CreateAndShow(TCommonAVI::None);
    window->SetMessage(text);
    ProcessMessages();
    return window;
}

}  // namespace

void TSTSMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    dll_.SetDllName(PathAC);
    AuthorizationType = TAuthorizationType::ReaderSignature;
    EndPreparation({.ReaderEntry = TillReadsCard(), .ReferenceNumber = TransType == TTransType::Refund});
}

std::string TSTSMethods::ChooseCardType() const {
    std::vector<std::pair<std::string, std::string>> systems;
    for (const std::string& line : TStringList(settings_.CardsTypes)) {
        if (line.empty()) continue;
        const size_t bar = line.find('|');
        systems.emplace_back(line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 1));
    }
    if (systems.empty()) {
        throw EErrorDrv(kResultNoAuthorizationMethod, {.Extra = " (Не заданы платёжные системы)"});
    }
    if (systems.size() == 1) return systems.front().first;

    std::vector<TSelectItem> items;
    for (size_t index = 0; index < systems.size(); ++index) {
        items.push_back({systems[index].second, static_cast<int>(index)});
    }
    const auto chosen = SelectString(items, "Выберите тип платёжной системы", false, -1);
    if (!chosen) throw EErrorDrv(kResultInterrupted);
    return systems[*chosen].first;
}

void TSTSMethods::DoOnLineAuthorization() {
    TSTSRequest request{.TransType = TransType, .Kopecks = ToKopecksIn<std::int32_t>(GetSum())};
    if (TransType == TTransType::Refund) request.Original = ParseSTSReference(ReferenceNumber);
    request.Track2 = TillReadsCard() ? DataTrack2 : "";
    request.PINBlock = EnterPINOnPad(settings_.PINPadParams);
    request.CardType = CardType = ChooseCardType();

    const TSTSAuthorization answer = [&] {
        const auto window = ShowWaiting("Производится авторизация...");
        return dll_.Authorize(request);
    }();
    TakeAnswer(answer);
    if (answer.ResultCode != 0) {
        StampTransaction();
        RaiseProtocolError(STSErrorTable, std::to_string(answer.ResultCode), {.Extra = ' ' + answer.Message});
    }
    ClearAuthState();
}

void TSTSMethods::TakeAnswer(const TSTSAuthorization& answer) {
    ResponseCode = std::to_string(answer.ResultCode);
    AuthCode = answer.AuthCode;
    MerchNumber = answer.MerchNumber;
    TerminalID = answer.TerminalID;
    CardType = answer.CardType;
    ReferenceNumber = answer.Reference;
    if (answer.ResultCode == 0) {
        const TDateTime moment = answer.Moment.value_or(Now());
        TransDate = DateToStr(moment);
        TransTime = TimeToStr(moment);
        CardNumber = answer.CardNumber;
    } else {
        TransDate.clear();
        TransTime.clear();
    }
    Discount = Bonus = Commission = 0;
    ServiceOperator.clear();
}

void TSTSMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    Slip.AddText("КАРТА №: ");
    Slip.AddTwoColumnsWrap(GetMaskedCardNumber(), CardType);
    if (resultCode != kResultOk) {
        AddOperationSum(Slip, OperationType, Sum);
        AddRefusal(Slip, ResponseCode);
        return;
    }
    Slip.AddTwoColumnsWrap(MomentText("dd.mm.yy", TransDate, TransTime), SlipNumber ? SlipNumberText(SlipNumber) : "");
    Slip.AddTwoColumnsWrap("ТЕРМИНАЛ: ", TerminalID);
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap("Код автор.: ", AuthCode);
    Slip.AddEmptyLine();
    AddSignature(Slip, "ПОДПИСЬ КАССИРА");
    Slip.AddEmptyLine();
    AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
    Slip.AddFooter();
}

int TSTSMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(STSErrorTable, responseCode);
}

void TSTSMethods::BeginSystemReport() {
    CheckPaths();
    dll_.SetDllName(PathAC);
}

void TSTSMethods::EndSystemReport() {
    const TSTSJournalAnswer answer = [&] {
        const auto window = ShowWaiting("Передача журнала проведенных\rтранзакций в центр...");
        return dll_.SendJournal(PathDB);
    }();
    RaiseProtocolError(STSErrorTable, std::to_string(answer.ResultCode), {.Description = answer.Message});
}
