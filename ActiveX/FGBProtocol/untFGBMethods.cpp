#include "ActiveX/FGBProtocol/untFGBMethods.h"

#include "ActiveX/FGBProtocol/untFGBErrorConsts.h"
#include "ActiveX/FGBProtocol/untFGBExchFile.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/Format.h"

namespace {

constexpr int kLastSlipNumber = 999999;
// The payment system's, for the slip; none is known to us.
constexpr std::string_view kSupportTelephone = "";

}  // namespace

void TFGBMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    CheckPaths();
    AdvanceSlipCounter(kResultOk, true, kLastSlipNumber);
    MakeFileNames(1);
    EndPreparation(settings_.SelectOperator());
}

void TFGBMethods::EndOfShift() {
    SlipCounters.Total = 0;
    SaveSlipCounters();
}

std::string TFGBMethods::FileName(int slipNumber, int step) const {
    return Format("%.4d%.6d%.1d.", ECRSessionNumber, slipNumber, step) + settings_.TerminalID.substr(0, 3);
}

void TFGBMethods::MakeFileNames(int step) {
    // PathDB keeps the copies of the latest payment alone.
    const std::string previous = FileName(SlipNumber - 1, step);
    TFolderConversation(
        {.PathAC = PathAC, .PathDB = PathDB, .RequestArchive = previous + ".req", .AnswerArchive = previous + ".res"})
        .ClearArchive();

    fileName_ = FileName(SlipNumber, step);
    client_ = TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = "Online\\IN\\" + fileName_,
        .Answer = "OUT\\" + fileName_,
        .RequestArchive = fileName_ + ".req",
        .AnswerArchive = fileName_ + ".res",
    });
    client_->CheckNoLeftovers();
}

void TFGBMethods::DoOnLineAuthorization() {
    Slip.Clear();
    FailingByDefaultWith(kResultFileError, [&] { WriteRequest(); });
    WaitForClient(*client_, settings_.DeleteTimeout);
    ReadAnswer();
    NeedAccount = false;
    StampTransaction();
}

void TFGBMethods::WriteRequest() {
    if (IsCheckStage()) {
        // Its ";" or line break would shift the amount, or the provider, into another field.
        if (BreaksFGBLine(Account)) throw EErrorDrvProperty(kResultBadAccount);
        checkedAccount_ = Account;
        reference_.clear();
    }
    ApplyCommission();
    Account = checkedAccount_;
    client_->ClearArchive();
    client_->WriteRequest(FormatFGBRequest({
        .FileName = fileName_,
        .Step = IsCheckStage() ? 1 : 2,
        .Account = checkedAccount_,
        .OperatorCode = ChosenOperator().Code,
        .Sum = Sum,
        .MerchNumber = settings_.MerchNumber,
        .Reference = reference_,
    }));
}

void TFGBMethods::ReadAnswer() {
    // One that cannot be read stays in the folder, where the next preparation finds it; one that was read is filed,
    // whatever it holds.
    const std::string text = FailingWith(kResultFileError, [&] { return client_->ReadWholeAnswer(); });
    client_->ArchiveAnswer();
    const TFGBAnswer answer = FailingWith(kResultFileError, [&] { return ParseFGBAnswer(text); });

    AuthCode = answer.AuthCode;
    ResponseCode = answer.ResponseCode;
    if (IsCheckStage()) reference_ = answer.ReferenceNumber;
    ReferenceNumber = reference_;
    ClearCardFields();
    CardNumber.clear();
    TerminalID.clear();
    MerchNumber = settings_.MerchNumber;
    StampTransaction();
    if (IsCheckStage()) FailingWith(kResultFileError, [&] { MakeFileNames(2); });

    // An error without a code of its own is no success.
    if (answer.Failed && answer.ResponseCode == "0") {
        throw EErrorDrv(kResultOutsideError, {.Extra = InParentheses(answer.ResponseCode), .Flags = kErrorPrintSlip});
    }
    RaiseProtocolError(kFGBErrors, ResponseCode);
}

void TFGBMethods::CreateSlip(int resultCode) {
    Slip.Clear();
    if (resultCode != kResultOk) return;
    Slip.AddHeader();
    Slip.AddCentered("ID кассы " + settings_.TerminalID.substr(0, 3));
    Slip.AddCentered("ID точки приема " + settings_.MerchNumber);
    Slip.AddTwoColumnsWrap("ID платежа ", ReferenceNumber + (IsCheckStage() ? " 1" : " 2"));
    Slip.AddEmptyLine();
    AddServicePayment(Slip, TransDate, TransTime, ChosenOperator().FullName);
    Slip.AddTwoColumnsWrap("Номер телефона", Account);
    Slip.AddEmptyLine();
    AddPaidSums(Slip, Sum, Commission);
    Slip.AddText("Реквизиты платежа");
    Slip.AddTwoColumnsWrap("указаны правильно", "__________________");
    Slip.AddTwoColumns("", "подпись плательщика");
    Slip.AddEmptyLine();
    Slip.AddCentered("Оплата услуг мобильной связи.");
    Slip.AddCentered("ФГ \"Бюрократ\"");
    Slip.AddCentered("Тел. тех. поддержки " + std::string(kSupportTelephone));
    Slip.AddFooter();
    EndStage();
}
