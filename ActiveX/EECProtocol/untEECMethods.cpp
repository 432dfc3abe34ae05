#include "ActiveX/EECProtocol/untEECMethods.h"

#include "ActiveX/EECProtocol/untEECExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxMessageBox.h"

namespace {

// The transaction number of a payment that the system took without acceptance.
constexpr std::string_view kWithoutAcceptance = "9999999999999999999";

}  // namespace

void TEECMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    CheckPaths();
    MakeFileNames(1);
    EndPreparation(settings_.SelectOperator());
}

void TEECMethods::MakeFileNames(int step) {
    const std::string& terminal = settings_.TerminalID;
    const std::string copy = terminal + '.' + std::to_string(step);
    TFolderConversation::TFiles files{
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = "INPUT\\" + terminal + ".txt",
        .Answer = "OUTPUT\\" + terminal + ".txt",
        .RequestArchive = copy + ".req",
        .AnswerArchive = copy + ".res",
        // Its answers repeat nothing of the request: a late confirmation is read as the next check's answer, and its
        // copy may be all that is left of a payment posted after the host heard -2004.
        .KeepArchive = true,
    };
    if (step == 1) {
        // The client still needs them in the request itself.
        files.ConcealRequest = [](std::string& record) {
            if (record.size() >= kEECSecretsPosition + kEECSecretsWidth) {
                record.replace(kEECSecretsPosition, kEECSecretsWidth, kEECSecretsWidth, '*');
            }
        };
    }
    client_ = TFolderConversation(std::move(files));
    client_->CheckNoLeftovers();
    client_->ClearArchive();
}

void TEECMethods::DoOnLineAuthorization() {
    Slip.Clear();
    const bool check = IsCheckStage();
    bool declined = false;
    FailingByDefaultWith(kResultFileError,
                         [&] { client_->WriteRequest(check ? CheckRequest() : ConfirmRequest(declined)); });
    // The client is told, but not waited for.
    if (declined) throw EErrorDrv(kResultInterrupted);

    WaitForClient(*client_, settings_.DeleteTimeout);
    ReadAnswer();
    NeedAccount = false;
}

std::string TEECMethods::CheckRequest() {
    // Cut to their fields, these would pay another account, or another provider, than the slip shows.
    if (Account.size() > kEECAccountWidth) throw EErrorDrvProperty(kResultBadAccount);
    if (ChosenOperator().Code.size() > kEECOperatorCodeWidth) throw EErrorDrv(kResultBadSettings);
    checkedAccount_ = Account;
    ApplyCommission();
    return FormatEECCheckRequest({
        .Req1Code = settings_.Req1Code,
        .OperatorCode = ChosenOperator().Code,
        .TerminalID = settings_.TerminalID,
        .Username = settings_.Username,
        .Password = settings_.Password,
        .AuthID = settings_.AuthID,
        .Kopecks = ToKopecksWithin(Sum, 0, kEECMostKopecks),
        .Account = checkedAccount_,
        .ReceiptNumber = ECRReceiptNumber,
        .Cashier = Cashier,
    });
}

std::string TEECMethods::ConfirmRequest(bool& declined) {
    ApplyCommission();
    declined = ShowMessageBox("Подтверждение платежа клиентом", MB_YESNO | MB_ICONQUESTION) != IDYES;
    if (declined) return FormatEECConfirmRequest(kEECDecline, 0, "");
    return FormatEECConfirmRequest(settings_.Req2Code, ECRReceiptNumber, Cashier);
}

void TEECMethods::ReadAnswer() {
    FailingWith(kResultFileError, [&] {
        const bool check = IsCheckStage();
        {
            // One that cannot be read stays in the folder, where the next preparation finds it.
            const auto start = client_->ReadAnswerStart(check ? kEECCheckAnswerSize : kEECConfirmAnswerSize);
            const ScopeExit archive([this] { client_->ArchiveAnswer(); });
            const TEECAnswer answer =
                check ? ParseEECCheckAnswer(start.Bytes) : ParseEECConfirmAnswer(start.Bytes, start.FileSize);
            ResponseCode = check && answer.Code == settings_.Req1Code ? "00" : answer.Code;
            if (check) {
                reference_ = answer.PaymentNumber;
                AuthCode = answer.TransactionNumber;
                providerName_ = answer.ProviderName.empty() ? ChosenOperator().FullName : answer.ProviderName;
                registeredAccount_ = answer.Account.empty() ? checkedAccount_ : answer.Account;
            } else if (start.FileSize >= kEECConfirmAnswerSize) {
                AuthCode = answer.TransactionNumber;
            }
        }
        ReferenceNumber = reference_;
        Account = registeredAccount_;
        ClearCardFields();
        CardNumber.clear();
        TerminalID = settings_.TerminalID;
        StampTransaction();
        if (check) MakeFileNames(2);
    });
    if (ResponseCode == "00") return;
    // A copy, so that the rows' texts stay whatever becomes of the settings.
    const std::vector<TEECError> errors = settings_.Errors;
    RaiseProtocolError(EECAnswerTable(errors), ResponseCode);
}

bool TEECMethods::AcceptedWithoutAcceptance() const {
    return AuthCode == kWithoutAcceptance;
}

void TEECMethods::CreateSlip(int resultCode) {
    Slip.Clear();
    if (resultCode != kResultOk) return;
    const bool check = IsCheckStage();
    if (!check || settings_.FirstSlipAfterFirstRequest) {
        Slip.AddHeader();
        Slip.AddCentered(check ? "КОПИЯ КАССИРА" : "КОПИЯ КЛИЕНТА");
        Slip.AddText(providerName_);
        Slip.AddTwoColumnsWrap("Номер телефона", checkedAccount_);
        if (registeredAccount_ != checkedAccount_) Slip.AddTwoColumnsWrap("Лицевой счёт ", registeredAccount_);
        Slip.AddTwoColumnsWrap("Номер платежа ЕСПП", reference_);
        Slip.AddTwoColumnsWrap("Номер транзакции", AcceptedWithoutAcceptance() ? "0" : AuthCode);
        Slip.AddEmptyLine();
        AddPaidSums(Slip, Sum, Commission);
        if (AcceptedWithoutAcceptance()) Slip.AddText(settings_.UserStr);
        AddPayerSignature(Slip);
        Slip.AddFooter();
    }
    EndStage();
}
