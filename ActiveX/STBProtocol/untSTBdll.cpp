#include "ActiveX/STBProtocol/untSTBdll.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/exchange/untCentreProgram.h"
#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/StringList.h"

namespace {

constexpr char kProgram[] = "stbam.exe";
constexpr char kRequest[] = "stbam.req";
constexpr char kAnswer[] = "stbam.res";
constexpr size_t kCodeLength = 3;

std::string CardField(const TSTBRequest& request) {
    if (IsKeyboardEntry(request.Entry)) {
        TExchFile expiry;
        expiry.WriteExpDate(request.ExpDate);
        return 'M' + request.CardNumber + '=' + expiry.Done() + '?';
    }
    return ';' + request.Track2 + '?';
}

TSTBAnswer ReadLines(const std::string& answer) {
    const TStringList lines(answer);
    TSTBAnswer result;
    if (lines.Count() > 0) result.Line1 = lines[0];
    result.ResponseCode = result.Line1.substr(0, kCodeLength);
    if (lines.Count() > 1) {
        result.Line2 = lines[1];
        TStringList cheque;
        for (int index = 2; index < lines.Count(); ++index) cheque.Add(lines[index]);
        result.ChequeText = cheque.Count() > 0 ? cheque.Text() : "";
        if (result.ChequeText.ends_with("\r\n")) result.ChequeText.resize(result.ChequeText.size() - 2);
    }
    return result;
}

}  // namespace

std::string STBAuthRequest(const TSTBRequest& request, bool forArchive) {
    TExchFile record;
    if (request.TransType == TTransType::Void) {
        record.WriteStr("RU", 2);
        record.WriteStr(request.Reference.substr(0, std::min<size_t>(request.Reference.size(), 8)), 8);
        record.WriteStr("RUR", 3);
        record.WriteInt(request.Kopecks, 18, '0');
        record.WriteStr(forArchive ? request.MaskedCardNumber : request.CardNumber, 20);
        record.WriteStr(request.Reference.size() > 8 ? request.Reference.substr(8, 6) : "", 6);
    } else {
        record.WriteStr(request.TransType == TTransType::Refund ? "04" : "00", 2);
        record.WriteInt(request.ShiftNumber, 4, '0');
        record.WriteInt(request.ReceiptNumber, 4, '0');
        record.WriteStr("RUR", 3);
        record.WriteInt(request.Kopecks, 18, '0');
        record.WriteStr(forArchive ? request.MaskedCardNumber : CardField(request), 48);
        record.WriteStr(forArchive ? "" : request.PINBlock, 16);
    }
    record.WriteBuf("\r\n");
    return record.Done();
}

std::string STBCloseRequest(const TDateTime& closeDate, int shiftNumber) {
    TExchFile record;
    record.WriteStr("DR", 2);
    record.WriteStr(FormatDateTime("yymmdd", closeDate), 6);
    record.WriteInt(shiftNumber, 4, '0');
    record.WriteBuf("\r\n");
    return record.Done();
}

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
    return ReadLines(answer);
}
