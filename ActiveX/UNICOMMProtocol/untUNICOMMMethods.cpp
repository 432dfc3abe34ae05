#include "ActiveX/UNICOMMProtocol/untUNICOMMMethods.h"

#include "ActiveX/UNICOMMProtocol/untUNICOMMErrorConsts.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

namespace {

// Refunds go out as reversals, and reversed refunds as payments.
constexpr TCardTransTypes kTransTypes{.Refund = TTransType::Void, .CancelRefund = TTransType::Sale};

constexpr TTotalsRow kTotalsRows[] = {{0, "ОПЛАТ:", +1}, {1, "ВОЗВРАТОВ:", -1}};
constexpr TCardTotals kTotals{.Rows = kTotalsRows};

constexpr int kLastSequence = 9999;
constexpr int kLastTerminalNumber = 99999999;

// As the client wrote it, where it does not read as a date or a time.
std::string SlipMoment(const std::string& date, const std::string& time) {
    const auto day = TryStrToDate(date);
    const auto moment = TryStrToTime(time);
    return (day ? FormatDateTime("dd.mm.yy", *day) : date) + " " +
           (moment ? FormatDateTime("hh:nn:ss", *moment) : time);
}

}  // namespace

std::string TUNICOMMMethods::FileName(const char* extension) const {
    return Format("%.8d.%s", settings_.TerminalNumber, extension);
}

void TUNICOMMMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    // The files and the requests carry eight digits: with more, no answer would name this till.
    if (settings_.TerminalNumber < 0 || settings_.TerminalNumber > kLastTerminalNumber) {
        throw EErrorDrv(kResultBadSettings, {.Extra = Format(" (TerminalNumber=%d)", settings_.TerminalNumber)});
    }
    CheckPaths();
    client_.emplace(TFolderConversation::TFiles{
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = FileName("REQ"),
        .Answer = FileName("RSP"),
        .Blocking = {FileName("ACK")},
        .Identity = UNICOMMIdentity,
        .ConcealRequest = ConcealUNICOMMMessage,
        .ConcealAnswer = ConcealUNICOMMMessage,
    });
    client_->CheckNoLeftovers();
    client_->ClearArchive();
    DeleteFileA((PathDB + FileName("ACK")).c_str());

    AuthorizationType = TAuthorizationType::ReaderSignature;
    EndPreparation({.ReaderEntry = true, .ReferenceNumber = TransType == TTransType::Void});
}

void TUNICOMMMethods::DoOnLineAuthorization() {
    // Either would end its field early, or add one.
    if (DataTrack2.find('/') != std::string::npos) throw EErrorDrvProperty(kResultBadTrack2);
    if (Currency.find('/') != std::string::npos) throw EErrorDrvProperty(kResultBadCurrency);
    // Nor may the reference be cut: its first characters would name another payment.
    if (TransType == TTransType::Void &&
        (ReferenceNumber.find('/') != std::string::npos || ReferenceNumber.size() > kUNICOMMReferenceSize)) {
        throw EErrorDrvProperty(kResultBadReferenceNumber);
    }
    // The sequence number of the request.
    NextCounter(SlipCounters.Total, kLastSequence);
    SaveSlipCounters();

    answer_.reset();
    SendRequest();
    client_->WaitForAnswer({.Message = "Ожидание ответа от сервера. Подождите...",
                            .Timeout = ResponseTimeout,
                            .Accept = [this] { return TakeAnswer(); }});

    const TUNICOMMAnswer& answer = *answer_;
    ResponseCode = answer.ResponseCode;
    if (answer.Failure) {
        // An answer that did not read to its end never approves.
        if (ResponseCodeToResult(ResponseCode) == kResultOk) {
            throw EErrorDrv(kResultFileError, {.Extra = InParentheses(*answer.Failure)});
        }
        RaiseProtocolError(kUNICOMMErrors, ResponseCode, {.Extra = " " + answer.Message});
    }
    CardNumber = answer.CardNumber;
    if (answer.Sum) Sum = *answer.Sum;
    AuthCode = answer.AuthCode;
    ReferenceNumber = answer.AuthCode;
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    TerminalID = std::to_string(answer.TerminalNumber);
    MsgNumber = 0;
    TransID = 0;
    CardType.clear();
    MerchNumber.clear();
    ClearMerchantFields();
    Discount = Bonus = Commission = 0;
    if (TryStrToInt(ResponseCode) != 0) {
        RaiseProtocolError(kUNICOMMErrors, ResponseCode, {.Extra = " " + answer.Message});
    }
    SendAck();
    ClearAuthState();
}

void TUNICOMMMethods::SendRequest() {
    const std::string text = WriteUNICOMMRequest({
        .TransType = TransType,
        .TerminalNumber = settings_.TerminalNumber,
        .Sequence = SlipNumber,
        .Track2 = DataTrack2,
        .Sum = GetSum(),
        .Currency = Currency,
        .ReferenceNumber = ReferenceNumber,
    });
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] { client_->WriteRequest(text); });
}

bool TUNICOMMMethods::TakeAnswer() {
    // Another till's or request's answer has been passed over already, by its fields 02 and 03; one whose fields do
    // not read names nobody, and ends the wait all the same.
    answer_ = FailingWith(kResultFileError, [&] { return ParseUNICOMMAnswer(client_->ReadWholeAnswer()); });
    client_->ArchiveAnswer();
    return true;
}

// The answer has approved by now, and an acknowledgement that cannot go out does not undo that. One of an earlier
// answer that the client has not removed yet is replaced by this one's.
void TUNICOMMMethods::SendAck() {
    try {
        client_->WriteFile(FileName("ACK"), WriteUNICOMMAck(settings_.TerminalNumber, SlipNumber),
                           TFolderConversation::TExisting::Replaced);
    } catch (const std::exception& failure) {
        LogWriteMode(std::string("Не удалось передать подтверждение: ") + failure.what());
    }
}

void TUNICOMMMethods::CreateSlip(int resultCode) {
    Slip.AddHeader();
    Slip.AddCentered(Format("ID терм.: %d", settings_.TerminalNumber));
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap(SlipMoment(TransDate, TransTime), SlipNumber ? SlipNumberText(SlipNumber) : "");
    Slip.AddTwoColumnsWrap("Карта №", GetMaskedCardNumber());
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    if (resultCode == kResultOk) {
        AddApproval(Slip, ReferenceNumber);
    } else {
        AddRefusal(Slip, ResponseCode);
    }
}

int TUNICOMMMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kUNICOMMErrors, responseCode);
}

const TCardTotals& TUNICOMMMethods::TotalsLayout() const {
    return kTotals;
}
