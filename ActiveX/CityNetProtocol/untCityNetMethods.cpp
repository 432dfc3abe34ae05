#include "ActiveX/CityNetProtocol/untCityNetMethods.h"

#include "ActiveX/CityNetProtocol/untCityNetErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/ScopeExit.h"

namespace {

// The centre's transaction types are its operation codes.
constexpr TTransType TransTypeOf(TCityNetOperation operation) {
    return static_cast<TTransType>(operation);
}

constexpr TCardTransTypes kTransTypes{
    .Payment = TransTypeOf(TCityNetOperation::Payment),
    .Refund = TransTypeOf(TCityNetOperation::Refund),
    .CancelPayment = TransTypeOf(TCityNetOperation::CancelPayment),
    .CancelRefund = TransTypeOf(TCityNetOperation::CancelRefund),
};

constexpr TReportOperation kOperations[] = {
    {1, "ОПЛАТА"}, {4, "ВОЗВРАТ"}, {2, "ОТМЕНА ОПЛАТЫ"}, {5, "ОТМЕНА ВОЗВРАТА"}};
constexpr TTotalsRow kTotalsRows[] = {
    {1, "ОПЛАТ:", +1}, {4, "ВОЗВРАТОВ:", -1}, {2, "ОТМЕН ОПЛАТ:", -1}, {5, "ОТМЕН ВОЗВРАТОВ:", +1}};
constexpr TCardJournal kJournal{.Field = TOperationField::TransType, .Operations = kOperations};
constexpr TCardTotals kTotals{.Field = TOperationField::TransType, .Rows = kTotalsRows};

constexpr int kDocumentsMax = 999999;
constexpr int kSignatureWidth = 18;
constexpr int kWideRefusal = 34;

}  // namespace

TCityNetMethods::TCityNetMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Currency = "643";
}

void TCityNetMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    documents_.emplace(GetSettingsKey(), "CityNetDocNumber", 1, kDocumentsMax);
    shift_.emplace(GetSettingsKey(), "CityNetOpenSession", 0, 1);
    TerminalID = settings_.TerminalID;
}

void TCityNetMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPathAC();
    dll_.SetDllName(PathAC);
    if (shift_.value().Value() == 0) {
        // The opening takes a document number of its own before the one of the operation.
        TransID = documents_.value().Next();
        OpenCloseShift(true);
        shiftOpenedHere_ = true;
    }
    TransID = documents_.value().Next();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    EndPreparation({.ReferenceNumber = OperationType == TOperationType::Refund});
    NeedSumm = false;
}

TCityNetRequest TCityNetMethods::Request(TCityNetOperation operation) const {
    return {.Operation = operation, .Document = TransID, .TerminalID = TerminalID, .TimeoutSeconds = ResponseTimeout};
}

// Only "000" approves; the centre's text says why it did not.
void TCityNetMethods::CheckAnswer(bool slip) const {
    RaiseProtocolError(CityNetErrorTable, ResponseCode,
                       {.Description = additionalText_, .Flags = slip ? kErrorPrintSlip : kErrorNoFlags});
}

void TCityNetMethods::OpenCloseShift(bool open) {
    CheckPathAC();
    dll_.SetDllName(PathAC);
    TransID = documents_.value().Next();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    EndPreparation({.ReferenceNumber = OperationType == TOperationType::Refund});
    NeedSumm = false;
    // However the exchange ends, nothing is left prepared: an operation would go out with the shift's document number,
    // or with no shift open.
    const ScopeExit unprepared([this] { ClearAuthState(); });

    TCityNetRequest request = Request(open ? TCityNetOperation::OpenShift : TCityNetOperation::CloseShift);
    request.Silent = open;
    const TCityNetAnswer answer = dll_.Exchange(request);
    ResponseCode = answer.ResponseCode;
    // A shift has no card, reference or code of its own: the operation's stay as they are.
    if (answer.Fields) {
        TransDate = answer.Fields->TransDate;
        TransTime = answer.Fields->TransTime;
        additionalText_ = answer.Fields->AdditionalText;
    }
    if (!open) CheckAnswer(false);
}

void TCityNetMethods::DoOnLineAuthorization() {
    TCityNetRequest request = Request(static_cast<TCityNetOperation>(TransType));
    request.Kopecks = ToKopecks(GetSum());
    request.Currency = Currency;
    request.ReferenceNumber = ReferenceNumber;
    const TCityNetAnswer answer = dll_.Exchange(request);
    const TCityNetFields& fields = answer.Fields.value();
    CardNumber = fields.CardNumber;
    TransDate = fields.TransDate;
    TransTime = fields.TransTime;
    ReferenceNumber = fields.ReferenceNumber;
    AuthCode = fields.AuthCode;
    ResponseCode = answer.ResponseCode;
    additionalText_ = fields.AdditionalText;
    pinEntered_ = fields.PINEntered;

    CardType.clear();
    DataTrack2.clear();
    MerchNumber.clear();
    MerchCategoryCode.clear();
    MerchEngName.clear();
    MessageType.clear();
    ServiceOperator.clear();
    SlipNumber = 0;
    Bonus = Discount = Commission = 0;

    CheckAnswer(true);
    if (shiftOpenedHere_) {
        shift_.value().Next();
        shiftOpenedHere_ = false;
    }
    ClearAuthState();
}

void TCityNetMethods::AddMoment() {
    Slip.AddTwoColumnsWrap(FormatDateTime("dd.mm.yy", StrToDate(TransDate)),
                           FormatDateTime("hh:nn:ss", StrToTime(TransTime)));
}

void TCityNetMethods::CreateSlip(int resultCode) {
    const bool approved = resultCode == kResultOk;
    Slip.AddHeader();
    AddMoment();
    Slip.AddEmptyLine();
    if (const std::string card = GetMaskedCardNumber(); !card.empty()) Slip.AddCentered(card);
    Slip.AddEmptyLine();
    if (!approved) {
        Slip.AddCentered(Slip.CharLineLength() >= kWideRefusal ? "***** В АВТОРИЗАЦИИ ОТКАЗАНО *****"
                                                               : "***** ОТКАЗАНО *****");
        Slip.AddEmptyLine();
    }
    Slip.AddCentered(kCardOperations[static_cast<size_t>(OperationType)].Name);
    if (approved) {
        Slip.AddEmptyLine();
        Slip.AddTwoColumns("CУММА: ", RoublesText(GetSum()));
        Slip.AddEmptyLine();
    }
    Slip.AddTwoColumns("НОМЕР ТЕРМИНАЛА:", TerminalID);
    if (approved) {
        Slip.AddTwoColumns("НОМЕР КВИТАНЦИИ:", std::to_string(TransID));
        Slip.AddTwoColumns("КОД АВТОРИЗАЦИИ:", AuthCode);
        Slip.AddTwoColumns("НОМЕР ССЫЛКИ:", ReferenceNumber);
    }
    Slip.AddEmptyLine();
    if (approved) {
        Slip.AddCentered(additionalText_);
    } else {
        Slip.AddWrapped(additionalText_ + " (" + ResponseCode + ")");
    }
    Slip.AddEmptyLine();

    const std::string line(kSignatureWidth, '_');
    if (pinEntered_) {
        Slip.AddEmptyLine();
        Slip.AddCentered("ВВЕДЕН ПИН");
    } else if (approved) {
        Slip.AddEmptyLine();
        Slip.AddText(line);
        if (OperationType == TOperationType::Payment || OperationType == TOperationType::Refund) {
            Slip.AddText("ПОДПИСЬ КЛИЕНТА");
        }
        if (OperationType == TOperationType::Refund) {
            Slip.AddEmptyLine();
            Slip.AddEmptyLine();
            Slip.AddText(line);
        }
        if (OperationType != TOperationType::Payment) Slip.AddText("ПОДПИСЬ КАССИРА");
    }
    Slip.AddFooter();
}

void TCityNetMethods::ShiftCloseSlip() {
    Slip.AddHeader();
    AddMoment();
    Slip.AddEmptyLine();
    Slip.AddCentered("ЗАКРЫТИЕ СМЕНЫ");
    Slip.AddEmptyLine();
    Slip.AddTwoColumns("НОМЕР ТЕРМИНАЛА:", TerminalID);
    Slip.AddTwoColumns("НОМЕР КВИТАНЦИИ:", std::to_string(TransID));
    Slip.AddEmptyLine();
    Slip.AddCentered(additionalText_);
    Slip.AddFooter();
}

int TCityNetMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(CityNetErrorTable, responseCode);
}

const TCardJournal& TCityNetMethods::JournalLayout() const {
    return kJournal;
}

const TCardTotals& TCityNetMethods::TotalsLayout() const {
    return kTotals;
}

void TCityNetMethods::EndSystemReport() {
    // Whatever the close gives, the next operation opens a shift.
    shift_.value().Reset();
    OpenCloseShift(false);
    ShiftCloseSlip();
}
