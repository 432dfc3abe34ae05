#include "ActiveX/STBProtocol/untSTBdll.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untCentreProgram.h"
#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"

namespace {

constexpr char kProgram[] = "stbam.exe";
constexpr char kRequest[] = "stbam.req";
constexpr char kAnswer[] = "stbam.res";

}  // namespace

TCentreProgram STBProgram() {
    return TCentreProgram(kProgram, {kAnswer}, [](std::string_view name, std::string& content) {
        if (name == kAnswer) MaskSTBAnswerCard(content);
    });
}

void TSTBdll::PrepareFiles() const {
    program_.CheckNoLeftovers({kRequest});
    program_.CheckNoLateAnswers();
    program_.ClearArchive({kRequest, kAnswer});
}

TSTBAnswer TSTBdll::Execute(TSTBRequest& request, TDateTime& moment) const {
    moment = Now();
    if (request.TransType != TTransType::Sale && request.TransType != TTransType::Refund &&
        request.TransType != TTransType::Void) {
        throw EErrorDrvProperty(kResultBadTransType);
    }
    const bool isVoid = request.TransType == TTransType::Void;
    const TSTBAnswer answer =
        Run(STBAuthRequest(request), STBAuthRequest(request, true), "Производится авторизация. Подождите...",
            request.CardNumber, request.MaskedCardNumber);
    request.Reference =
        isVoid ? "" : Format("%.4d%.4d", request.ShiftNumber, request.ReceiptNumber) + FormatDateTime("yymmdd", moment);
    return answer;
}

TSTBAnswer TSTBdll::CloseShift(int shiftNumber, const TDateTime& closeDate) const {
    const std::string request = STBCloseRequest(closeDate, shiftNumber);
    return Run(request, request, "Производится закрытие банковской смены. Подождите...", "", "");
}

TSTBAnswer TSTBdll::Run(const std::string& request, const std::string& archived, std::string_view message,
                        const std::string& cardNumber, const std::string& maskedNumber) const {
    TCentreProgram& program = program_;
    // The archive keeps the request's layout, without the card or the PIN block, and the answer without the card.
    const auto conceal = [=](std::string_view name, std::string& content) {
        if (name == kRequest) content = archived;
        if (name == kAnswer && !cardNumber.empty()) content = StringReplaceAll(content, cardNumber, maskedNumber);
    };

    // Nothing is written for a program that could not be started, or whose wait could not be shown.
    program.CheckReady();
    FailingWith(kResultFileError, [&] { return WriteFileSafe(program.PathOf(kRequest), request); });
    try {
        program.Start("", "STB", conceal);
    } catch (const EErrorDrv&) {
        program.Withdraw(kRequest, conceal);
        throw;
    }
    const auto files = FailingByDefaultWith(kResultFileError, [&] {
        return program.Wait(
            {.Message = std::string(message), .TimeoutSeconds = timeout_, .Reads = {kAnswer}, .TimeoutError = [&] {
                 // One that cannot be renamed away is the program's, which may act on it.
                 if (!program.Withdraw(kRequest, conceal)) return EErrorDrv(kResultTimeoutAfterRequest);
                 // The program never took the request: nothing of this operation may stay behind.
                 program.Archive(kAnswer);
                 return EErrorDrv(kResultTimeout);
             }});
    });
    program.Withdraw(kRequest, conceal);
    program.Archive(kAnswer);
    return ParseSTBAnswer(*files.Files[0]);
}
