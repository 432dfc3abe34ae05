#include "ActiveX/OSMPProtocol/untOSMPMethods.h"

#include <stdexcept>

#include "ActiveX/OSMPProtocol/untOSMPErrorConsts.h"
#include "ActiveX/OSMPProtocol/untOSMPExchFile.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/Format.h"

void TOSMPMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    counter_.emplace(GetSettingsKey(), "TransNum", 1, 9999);
}

void TOSMPMethods::EndOfShift() {
    if (!SettingsApplied) ApplySettings();
    counter_->Reset();
}

void TOSMPMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    CheckPaths();
    transNum_ = counter_->Next();
    MakeFileNames();
    EndPreparation(settings_.SelectOperator());
}

void TOSMPMethods::MakeFileNames() {
    terminal_ = TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = Format("$int__i$.%.3d", Terminal()),
        .Answer = Format("$int__o$.%.3d", Terminal()),
        .AnswerSize = kOSMPRecordSize,
        .Identity = OSMPIdentity,
    });
    terminal_->CheckNoLeftovers();
    terminal_->ClearArchive();
}

void TOSMPMethods::DoOnLineAuthorization() {
    Slip.Clear();
    FailingByDefaultWith(kResultFileError, [&] { WriteRequest(); });
    terminal_->WaitForAnswer({.Message = IsCheckStage()
                                             ? "Запрашивается разрешение платежа. Ожидание ответа. Подождите..."
                                             : "Производится начисление платежа. Ожидание ответа. Подождите...",
                              .Timeout = ResponseTimeout,
                              .FlagsWhenTaken = kErrorPrintSlip});
    ReadAnswer();
    NeedAccount = false;
    StampTransaction();
}

void TOSMPMethods::FillNumberFields() {
    const int order = ChosenOperator().AccountTransmission;
    const bool accountFirst = order == TOperatorProperties::kNumberFirst;
    if (!accountFirst && order != TOperatorProperties::kFixedValueFirst) {
        throw std::runtime_error("Некорректное значение формата передачи номера");
    }
    // Cut short, these would name someone else's account, or another provider.
    if (Account.size() > (accountFirst ? kOSMPFieldA : kOSMPFieldB).Width) throw EErrorDrv(kResultBadAccount);
    if (ChosenOperator().FixedValue.size() > (accountFirst ? kOSMPFieldB : kOSMPFieldA).Width ||
        ChosenOperator().Code.size() > kOSMPOperatorCode.Width) {
        throw EErrorDrv(kResultBadSettings);
    }
    fieldA_ = accountFirst ? Account : ChosenOperator().FixedValue;
    fieldB_ = accountFirst ? ChosenOperator().FixedValue : Account;
}

void TOSMPMethods::WriteRequest() {
    if (IsCheckStage()) FillNumberFields();
    ApplyCommission();
    if (IsCheckStage()) StampTransaction();
    terminal_->WriteRequest(WriteRequestRecord({
        .TransNum = transNum_,
        .FieldA = fieldA_,
        .FieldB = fieldB_,
        .TerminalNumber = Terminal(),
        .OperatorCode = ChosenOperator().Code,
        .Phase = IsCheckStage() ? TOSMPPhase::Permission : TOSMPPhase::Payment,
        .Sum = Sum,
    }));
}

void TOSMPMethods::ReadAnswer() {
    const TOSMPAnswer answer =
        FailingWith(kResultFileError, [&] { return ReadAnswerRecord(terminal_->ReadAnswer(kOSMPRecordSize)); });
    terminal_->ArchiveAnswer();

    AuthCode = answer.AuthCode;
    TerminalID = answer.TerminalID;
    ResponseCode = answer.ResponseCode;
    // The slip shows the account that the terminal answered with; the host's stays as it wrote it, so that nothing
    // of this payment goes into the next.
    fieldB_ = answer.FieldB;
    ClearCardFields();

    if (IsCheckStage()) FailingWith(kResultFileError, [&] { MakeFileNames(); });
    if (!answer.Accepted) RaiseProtocolError(kOSMPErrors, ResponseCode, {.Extra = " " + answer.ErrorText});
}

void TOSMPMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return;
    Slip.AddHeader();
    Slip.AddCentered("ID кассы " + TerminalID);
    Slip.AddCentered(Format("Слип № %d", GetAuthState()));
    Slip.AddEmptyLine();
    AddServicePayment(Slip, TransDate, TransTime, ChosenOperator().FullName);
    Slip.AddTwoColumnsWrap("Номер телефона", fieldA_);
    Slip.AddTwoColumnsWrap("Лицевой счёт ", fieldB_);
    Slip.AddEmptyLine();
    AddPaidSums(Slip, Sum, Commission);
    if (!IsCheckStage()) {
        Slip.AddEmptyLine();
        Slip.AddTwoColumnsWrap("Код авторизации: ", AuthCode);
    }
    AddPayerSignature(Slip);
    Slip.AddFooter();
    EndStage();
}
