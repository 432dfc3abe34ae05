#include "ActiveX/methods/untPcxMethods.h"

#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Format.h"
#include "common/ui/KmxWaitForm.h"

TPcxMethods::TPcxMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 0.1;
}

void TPcxMethods::SetSum(double sum) {
    Sum = CheckedSum(sum, -kMaxSum);
}

void TPcxMethods::Exchange(std::string_view waitMessage, std::string_view programme,
                           const std::function<TPcxResult()>& exchange) {
    const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage(waitMessage);
    const TPcxResult result = FailingAsLinkError(exchange);
    ResponseCode = std::to_string(result.Code);
    if (!result.Succeeded()) {
        throw EErrorDrv(kResultOutsideError, {Format("%s: (%d) %s", programme, result.Code, result.Description)});
    }
    EndBonusOperation();
    TransID = 0;
}

void TPcxMethods::TakeChequeAnswer(const TPcxChequeAnswer& answer) {
    chequeMessage_ = answer.ChequeMessage;
    pcxTerminal_ = answer.Transaction.Terminal;
    TransDate = answer.Transaction.Date;
    TransTime = answer.Transaction.Time;
    ReferenceNumber = answer.Transaction.ReferenceNumber;
    Bonus = answer.Bonus.value_or(Bonus);
}
