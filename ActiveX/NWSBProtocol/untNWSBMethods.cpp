#include "ActiveX/NWSBProtocol/untNWSBMethods.h"

#include "ActiveX/NWSBProtocol/untNWSBErrorConsts.h"
#include "ActiveX/NWSBProtocol/untNWSBExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untABGExchFile.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

// Refunds and both cancellations go out as cancellations, a cancelled refund as a sale.
constexpr TCardTransTypes kTransTypes{
    .Refund = TTransType::Refund, .CancelPayment = TTransType::Refund, .CancelRefund = TTransType::Sale};

constexpr size_t kLongestReference = 12;

// The bank's slips and journal write dates with "/", whatever the locale's separator.
std::string SlashedMoment(const char* datePattern, const std::string& date, const std::string& time) {
    return FormatDateTime(datePattern, StrToDate(date)) + FormatDateTime(" hh:nn:ss", StrToTime(time));
}

std::string Roubles(double sum, const char* unit) {
    return FormatWithDot("%.2f", sum) + unit;
}

void AddCenteredLines(TSlip& slip, const std::string& text) {
    for (const std::string& line : SplitByChars(StringReplaceAll(text, "\r\n", "\n"), "\n")) slip.AddCentered(line);
}

}  // namespace

void TNWSBMethods::SetReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetReferenceNumber(number);
}

void TNWSBMethods::SetRepReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetRepReferenceNumber(number);
}

std::string TNWSBMethods::StopFile() const {
    return Format("$stop$.%.3d", Terminal());
}

std::string TNWSBMethods::WaitFile() const {
    return Format("$wait$.%.3d", Terminal());
}

void TNWSBMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    // An enciphered record shows nothing, and stays as it is.
    const auto conceal = [enciphered = settings_.UseHardKeyCrypt](std::string& record) {
        if (!enciphered) ConcealNWSBRecord(record);
    };
    client_.emplace(TFolderConversation::TFiles{
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = Format("$int__i$.%.3d", Terminal()),
        .Answer = Format("$int__o$.%.3d", Terminal()),
        .AnswerSize = kNWSBRecordSize,
        .Flags = {StopFile(), WaitFile()},
        // Its record places the type, the amount and the terminal number as the ABG record does. An enciphered one
        // is read by the hardware key alone, and is not compared.
        .Identity = settings_.UseHardKeyCrypt ? nullptr : std::function<TIdentity(std::string_view)>(ABGIdentity),
        .ConcealRequest = conceal,
        .ConcealAnswer = conceal,
        // Nor can a copy of one be told from the operation's own.
        .KeepArchive = settings_.UseHardKeyCrypt,
    });
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    ChooseCardEntry();
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = TransType == TTransType::Refund});
}

void TNWSBMethods::DoOnLineAuthorization() {
    WriteRequest();
    client_->WaitForAnswer({
        .Message = "Производится авторизация. Подождите...",
        .Timeout = ResponseTimeout,
        // The program is still working.
        .OnTick =
            [this](TFolderConversation::TWaiting&) {
                return client_->DeleteFlag(WaitFile()) ? TFolderConversation::TTick::Restart
                                                       : TFolderConversation::TTick::GoOn;
            },
        .CancelCaption = "Прервать",
        // A request that the program has taken can only be asked back, and it gets one more time-out to answer.
        .OnCancel =
            [this](TFolderConversation::TWaiting& waiting) {
                if (waiting.Withdraw()) return;
                try {
                    client_->CreateFlag(StopFile());
                } catch (const std::exception& failure) {
                    LogWriteMode(failure.what());
                    // The program has the request, and may carry it out whether or not it can be asked to stop.
                    throw EErrorDrv(kResultTimeoutAfterRequest);
                }
                waiting.DisableCancel();
                waiting.Restart("Производится прерывание авторизации. Подождите...");
            },
        .OnTimeout =
            [](TFolderConversation::TWaiting& waiting) {
                if (!waiting.CancelEnabled()) return false;
                waiting.Cancel();
                return true;
            },
    });
    ReadAnswer();
    ClearAuthState();
}

void TNWSBMethods::Encode(std::string& record) {
    hardLock_.Encode(
        PathAC,
        {.Module = settings_.HardLockModule, .LoginKey1 = settings_.HardLockKey1, .LoginKey2 = settings_.HardLockKey2},
        record);
}

void TNWSBMethods::WriteRequest() {
    const std::string pinBlock = EnterPINOnPad(settings_.PINPadParams);
    std::string record = FailingWith(kResultFileError, [&] {
        return WriteNWSBRequest({
            .AuthorizationType = AuthorizationType,
            .CardNumber = CardNumber,
            .CardExpDate = CardExpDate,
            .PINBlock = pinBlock,
            .DataTrack2 = DataTrack2,
            .Sum = GetSum(),
            .TransType = TransType,
            .TerminalNumber = Terminal(),
            .TerminalID = settings_.TerminalID,
            .Currency = Currency,
            .ReferenceNumber = ReferenceNumber,
        });
    });
    if (settings_.UseHardKeyCrypt) Encode(record);
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] { client_->WriteRequest(record); });
}

void TNWSBMethods::ReadAnswer() {
    LogWriteMode("Чтение файла ответа...");
    std::string record = FailingWith(kResultFileError, [&] { return client_->ReadAnswer(kNWSBRecordSize); });
    if (settings_.UseHardKeyCrypt) Encode(record);
    const TNWSBResponse answer = FailingWith(kResultFileError, [&] { return ParseNWSBResponse(record); });
    client_->ArchiveAnswer();

    if (IsReaderEntry(AuthorizationType)) CardNumber = answer.CardNumber;
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    TransID = answer.TransID;
    AuthCode = answer.AuthCode;
    CardType = answer.CardType;
    MessageType = answer.MessageType;
    MerchNumber = answer.MerchNumber;
    ReferenceNumber = answer.ReferenceNumber;
    ResponseCode = answer.ResponseCode;
    TerminalID = answer.TerminalID.empty() ? settings_.TerminalID : answer.TerminalID;
    MerchCategoryCode = answer.MerchCategoryCode.empty() ? settings_.MerchCategoryCode : answer.MerchCategoryCode;
    MerchEngName = answer.MerchEngName.empty() ? settings_.MerchEngName : answer.MerchEngName;
    ServiceOperator.clear();
    Discount = Bonus = Commission = 0;

    if (ResponseCode == "008") ShowMessageBox(kIdentityPrompt, MB_OK | MB_ICONSTOP);
    RaiseProtocolError(kNWSBErrors, ResponseCode);
}

void TNWSBMethods::AddOperationLine() {
    const bool sale = TransType == TTransType::Sale;
    Slip.AddText(sale ? "PURCHASE/ПОКУПКА" : "CANCELATION/ОТМЕНА");
    Slip.AddTwoColumnsWrap("", Roubles(Sum, " РУБ/RUR"));
}

void TNWSBMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    if (!MerchEngName.empty()) AddCenteredLines(Slip, MerchEngName);
    Slip.AddTwoColumnsWrap("ID " + TerminalID, MerchCategoryCode);
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap(SlashedMoment("dd\"/\"mm\"/\"yy", TransDate, TransTime),
                           SlipNumber ? SlipNumberText(SlipNumber) : "");
    Slip.AddTwoColumnsWrap("CARD", GetMaskedCardNumber());
    const std::string codeTail = "0" + (ResponseCode.size() >= 3 ? ResponseCode.substr(1, 2) : std::string());
    const bool sale = TransType == TTransType::Sale;

    Slip.AddEmptyLine();
    switch (resultCode) {
        case kResultOk:
            AddOperationLine();
            Slip.AddText(sale ? "DEBIT" : "REVERSED TO ACC.");
            if (IsPINIdentification(AuthorizationType)) {
                Slip.AddText("ИДЕНТИФИКАЦИЯ ПО ПИН");
                Slip.AddText("IDENTIFIC. BY PIN");
            } else {
                Slip.AddText("SIGNATURE/ПОДПИСЬ");
                Slip.AddEmptyLine();
                Slip.AddTwoColumns("", kSignatureLine);
            }
            Slip.AddEmptyLine();
            Slip.AddTwoColumnsWrap("AUTH: " + AuthCode, "УСПЕШНО");
            Slip.AddTwoColumnsWrap("REF: " + ReferenceNumber, codeTail + " " + MessageType);
            if (sale) {
                Slip.AddFooter();
            } else if (!settings_.SlipFooterCancel.empty()) {
                AddCenteredLines(Slip, settings_.SlipFooterCancel);
            }
            return;
        case -10042:
            Slip.AddTwoColumnsWrap("", Roubles(Sum, " РУБ/RUR"));
            for (const char* line :
                 {"REPEAT AUTH DECLINED", "CHANGE THE AMOUNT", "ОТКАЗ НА ПОВТ ЗАПРОС", "ИЗМЕНИТЕ СУММУ"}) {
                Slip.AddCentered(line);
            }
            Slip.AddEmptyLine();
            Slip.AddTwoColumnsWrap("REF: " + ReferenceNumber, "000 " + MessageType);
            return;
        default:
            AddOperationLine();
            Slip.AddText("DECLINED/ОТКАЗАНО");
            if (resultCode == -10047) {
                Slip.AddCentered("PICK UP");
                Slip.AddCentered("ИЗЪЯТЬ КАРТУ");
            }
            Slip.AddEmptyLine();
            Slip.AddTwoColumnsWrap("R.CODE/КОД ОТВЕТА", codeTail);
            Slip.AddTwoColumnsWrap("REF: " + ReferenceNumber, MessageType);
            return;
    }
}

int TNWSBMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kNWSBErrors, responseCode);
}

void TNWSBMethods::AddToJournalReport() {
    AddReportHeader(Slip, "Журнал карт. опер.", RepTerminalID);
    if (ResponseCodeToResult(RepResponseCode) != kResultOk) return;
    Slip.AddTwoColumnsWrap(SlashedMoment("dd\"/\"mm\"/\"yyyy", RepTransDate, RepTransTime),
                           RepSlipNumber ? SlipNumberText(RepSlipNumber) : "");
    if (RepTransType == TTransType::Sale || RepTransType == TTransType::Refund) {
        Slip.AddTwoColumnsWrap(RepTransType == TTransType::Sale ? "ОПЛАТА" : "ОТМЕНА", Roubles(RepSum, " РУБ."));
    }
    Slip.AddTwoColumnsWrap("", RepCardNumber);
    Slip.AddTwoColumnsWrap("Код ответа:", RepResponseCode);
    Slip.AddTwoColumnsWrap("Код авт.:", RepAuthCode);
    Slip.AddTwoColumnsWrap("Ссыл. номер:", RepReferenceNumber);
    Slip.AddRule();
}

void TNWSBMethods::BeginTotalsReport() {
    purchases_ = cancellations_ = {};
    withheld_ = 0;
}

void TNWSBMethods::AddToTotalsReport() {
    AddReportHeader(Slip, "Итоги карт. опер.", RepTerminalID);
    const int result = ResponseCodeToResult(RepResponseCode);
    if (result == -10047) ++withheld_;
    if (result != kResultOk) return;
    TTotal* total = RepTransType == TTransType::Sale     ? &purchases_
                    : RepTransType == TTransType::Refund ? &cancellations_
                                                         : nullptr;
    if (!total) return;
    ++total->Count;
    total->Kopecks += ToKopecks(RepSum);
}

void TNWSBMethods::EndTotalsReport() {
    const auto sum = [](std::int64_t kopecks) { return Roubles(FromKopecks(kopecks), " РУБ."); };
    Slip.AddTwoColumns("ЧИСЛО ПОКУПОК:", Format("%.3d", purchases_.Count));
    Slip.AddTwoColumns("", sum(purchases_.Kopecks));
    Slip.AddTwoColumns("ЧИСЛО ОТМЕН:", Format("%.3d", cancellations_.Count));
    Slip.AddTwoColumns("", sum(cancellations_.Kopecks));
    Slip.AddTwoColumns("ИТОГО ОПЕРАЦИЙ:", Format("%.3d", purchases_.Count + cancellations_.Count));
    Slip.AddEmptyLine();
    Slip.AddTwoColumns("СУММА:", sum(purchases_.Kopecks - cancellations_.Kopecks));
    Slip.AddTwoColumns("ЧИСЛО КАРТ К ИЗ.:", Format("%.2d", withheld_));
}
