#include "ActiveX/GCProtocol/untGCdll.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untCentreProgram.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"

namespace {

constexpr char kProgram[] = "netcash32.exe";
constexpr char kCentre[] = "GC";
constexpr char kStatusFile[] = "status.txt";
constexpr char kChequeFile[] = "check.txt";
constexpr char kAnswerParamsFile[] = "pcnet2c.ini";
constexpr char kParamsFile[] = "c2pcnet.ini";
constexpr char kWaresFile[] = "cheque.txt";
constexpr char kPaymentsFile[] = "payments.txt";

// The wares' fields that only this centre reads.
constexpr auto kWareDiscountable = static_cast<TWareField>(3);
constexpr auto kWareFourth = static_cast<TWareField>(4);

std::string WareLine(const TWareLine& ware, const TGCdll::TWareCodeReplacement& replacement) {
    const bool replace = replacement.Enabled && ware.Text(kWareDiscountable) != "0";
    return (replace ? replacement.Code : ware.Text(TWareField::Code)) + ';' + ware.Text(kWareFourth) + ';' +
           FloatToFixed(ware.Number(TWareField::Quantity), 2, '.') + ';' +
           std::to_string(ToKopecks(ware.Number(TWareField::DiscountedSum))) + "\r\n";
}

}  // namespace

std::string GCAccrualPayments(std::string_view paymentsData) {
    // In the order in which the program takes them.
    constexpr std::string_view kKinds = "NCIZGO";
    std::array<double, kKinds.size()> totals{};
    for (const TPaymentLine& payment : ReadPayments(paymentsData)) {
        const int code = payment.Integer(TPaymentField::Kind);
        const double sum = payment.Number(TPaymentField::Sum);
        char kind = 'O';
        if (code == -1) {
            kind = 'C';
        } else if (code == 5) {
            kind = 'Z';
        } else if (code == 12) {
            kind = payment.Text(static_cast<TPaymentField>(3)) == "783" ? 'N' : 'G';
        } else if (code >= 0 && code <= 100) {
            kind = 'I';
        }
        totals[kKinds.find(kind)] += sum;
    }
    std::string text;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (totals[i] > 0) text += kKinds[i] + (';' + std::to_string(ToKopecks(totals[i]))) + "\r\n";
    }
    return text;
}

TGCdll::TGCdll()
    : program_(kProgram, {kStatusFile, kChequeFile, kAnswerParamsFile},
               [](std::string_view name, std::string& content) {
                   if (name == kStatusFile) MaskStatusCard(content);
               }) {}

void TGCdll::SetPaths(std::string pathAC, std::string pathDB) {
    pathAC_ = std::move(pathAC);
    pathDB_ = std::move(pathDB);
    program_.SetPaths(pathAC_, pathDB_);
}

void TGCdll::PrepareFiles(bool balance) {
    if (balance) {
        program_.CheckNoLateAnswers();
    } else {
        program_.CheckNoLateAnswers({kAnswerParamsFile});
    }
    program_.ClearArchive({kStatusFile, kChequeFile, kAnswerParamsFile});
}

void TGCdll::WriteParams(std::string_view waresData, const TWareCodeReplacement& replacement,
                         std::string_view paymentsText) {
    // The conversions come first, so that a bad number leaves no files for the program.
    std::string wares;
    for (const TWareLine& ware : ReadWares(waresData)) wares += WareLine(ware, replacement);

    std::string params = "[PARAMETERS]\r\n";
    if (!waresData.empty()) params += "CHECK_FILE = " + PathOf(kWaresFile) + "\r\n";
    params += "PAYMENTS_FILE = " + PathOf(kPaymentsFile) + "\r\n";
    WriteStrToFile(PathOf(kWaresFile), wares);
    WriteStrToFile(PathOf(kPaymentsFile), paymentsText);
    WriteStrToFile(PathOf(kParamsFile), params);
    paramsWritten_ = true;
}

TCentreProgram::TResult TGCdll::Run(std::string_view parameters, std::string_view message, int timeout, bool handed,
                                    std::vector<std::string> reads) {
    const bool balance = std::ranges::find(reads, kAnswerParamsFile) != reads.end();
    // Files handed to an earlier run would hand the program another receipt.
    if (!handed) {
        for (const char* name : {kParamsFile, kWaresFile, kPaymentsFile}) DeleteFileA(PathOf(name).c_str());
    }
    if (balance) {
        program_.Start(parameters, kCentre);
    } else {
        program_.Start(parameters, kCentre, {}, {kAnswerParamsFile});
    }
    return FailingByDefaultWith(kResultFileError, [&] {
        return program_.Wait({.Message = std::string(message), .TimeoutSeconds = timeout, .Reads = std::move(reads)});
    });
}

void TGCdll::ArchiveAnswer() {
    for (const char* name : {kStatusFile, kChequeFile, kAnswerParamsFile}) program_.Archive(name);
}

TGCAnswer TGCdll::Execute(int timeout, const TGCRequest& request, bool balance) {
    balance_ = 0;
    // Files of an operation that failed before its run must not go to the next one.
    const bool handed = std::exchange(paramsWritten_, false);
    const std::string parameters = GCCommandLine(request);
    // The balance is read with the other answers, and looked at again while someone holds it open. Other operations
    // neither wait for it nor read it: someone who holds it cannot fail them.
    std::vector<std::string> reads = {kStatusFile, kChequeFile};
    if (balance) reads.emplace_back(kAnswerParamsFile);
    const TCentreProgram::TResult files =
        Run(parameters, "Производится авторизация. Подождите...", timeout, handed, std::move(reads));

    TGCAnswer answer = FailingWith(kResultFileError, [&] { return ParseGCStatus(*files.Files[0]); });
    answer.ChequeText = files.Files[1].value_or("");
    if (balance) {
        std::optional<std::string> text = files.Files[2];
        // The wait takes one that is still held at its end for one that is not there. A balance that is there must
        // be read, lest it count as 0: it fails as a file error and stays for the next preparation's check.
        if (!text && FileExists(PathOf(kAnswerParamsFile))) {
            text = FailingWith(kResultFileError, [&] { return program_.ReadAnswer(kAnswerParamsFile); });
        }
        if (text) balance_ = FromKopecks(ParseGCBalance(*text));
    }
    ArchiveAnswer();
    return answer;
}

TGCDayClose TGCdll::CloseDay(int timeout) {
    paramsWritten_ = false;
    const TCentreProgram::TResult files =
        Run(" netcash.cfg report", "Производится закрытие банковской смены. Подождите...", timeout, false,
            {kStatusFile, kChequeFile});

    const TGCAnswer status = FailingWith(kResultFileError, [&] { return ParseGCStatus(*files.Files[0]); });
    ArchiveAnswer();
    return {.ResponseCode = status.ResponseCode, .Message = status.Message, .ChequeText = files.Files[1].value_or("")};
}
