#include "ActiveX/PENZCProtocol/untPENZCMethods.h"

#include "ActiveX/PENZCProtocol/untPENZCAnswer.h"
#include "ActiveX/PENZCProtocol/untPENZCErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untCentreProgram.h"

namespace {

// The program cancels nothing: a cancellation is the opposite operation.
constexpr TCardTransTypes kTransTypes{.CancelPayment = TTransType::Refund, .CancelRefund = TTransType::Sale};

constexpr char kAnswer[] = "mm.res";

}  // namespace

void TPENZCMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    program_.SetPaths(PathAC, PathDB);
    program_.CheckNoLateAnswers();
    program_.ClearArchive({kAnswer});
    // The program reads the card itself: the host is asked for no card data.
    AuthorizationType = TAuthorizationType::Terminal;
    EndPreparation({});
}

void TPENZCMethods::DoOnLineAuthorization() {
    const char* command = nullptr;
    if (TransType == TTransType::Sale) command = " Q";
    if (TransType == TTransType::Refund) command = " R";
    if (!command) throw EErrorDrvProperty(kResultBadTransType);

    program_.SetPaths(PathAC, PathDB);
    program_.Start(command + std::to_string(ToKopecks(GetSum())), "Пенза-Карт");
    const auto result = FailingByDefaultWith(kResultFileError, [&] {
        return program_.Wait({.Message = "Выполните операции\rна терминале", .Answer = kAnswer, .Reads = {kAnswer}});
    });
    if (result.End == TCentreProgram::TEnd::ProgramEnded) throw EErrorDrv(kResultLibraryError);

    ResponseCode = PENZCResponseCode(*result.Files[0]);
    StampTransaction();
    CardNumber.clear();
    program_.Archive(kAnswer);

    AuthCode.clear();
    TransID = SlipNumber = MsgNumber = 0;
    TerminalID.clear();
    CardType = "PE";
    MerchNumber.clear();
    ReferenceNumber.clear();
    ClearMerchantFields();
    Discount = Bonus = Commission = 0;
    RaiseProtocolError(PENZCErrorTable, ResponseCode);
    ClearAuthState();
}

int TPENZCMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(PENZCErrorTable, responseCode);
}
