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

void TSTBdll::PrepareFiles() const {
    const TCentreProgram program(pathAC_, pathDB_);
    program.CheckNoLeftovers({kRequest, kAnswer});
    program.ClearArchive({kRequest, kAnswer});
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
    TCentreProgram program(pathAC_, pathDB_);
    // The archive keeps the request's layout, without the card or the PIN block.
    const auto concealRequest = [&](std::string& content) { content = archived; };
    const auto concealAnswer = [&](std::string& content) {
        if (!cardNumber.empty()) content = StringReplaceAll(content, cardNumber, maskedNumber);
    };
    const auto archiveBoth = [&] {
        program.Archive(kRequest, concealRequest);
        program.Archive(kAnswer, concealAnswer);
    };

    FailingWith(kResultFileError, [&] { return WriteFileSafe(program.PathOf(kRequest), request); });
    try {
        program.Start(kProgram, "", "STB");
    } catch (const EErrorDrv&) {
        program.Archive(kRequest, concealRequest);
        throw;
    }
    program.Wait({.Message = std::string(message), .TimeoutSeconds = timeout_, .TimeoutError = [&] {
                      if (!FileExists(program.PathOf(kRequest))) return EErrorDrv(kResultTimeoutAfterRequest);
                      // The program never took the request: nothing of this operation may stay behind.
                      archiveBoth();
                      return EErrorDrv(kResultTimeout);
                  }});
    const std::string answer = FailingWith(kResultFileError, [&] { return program.ReadAnswer(kAnswer); });
    archiveBoth();
    return ParseSTBAnswer(answer);
}
