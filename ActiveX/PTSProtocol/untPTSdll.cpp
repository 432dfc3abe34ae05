#include "ActiveX/PTSProtocol/untPTSdll.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "ActiveX/PTSProtocol/untPTSMessages.h"
#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Text.h"

namespace {

constexpr size_t kBufferSize = 128;
using TBuffer = std::array<char, kBufferSize>;

constexpr std::uint8_t kOpenShift = 1, kCloseShift = 0;
constexpr std::uint8_t kShiftReport = 0x54;
constexpr std::uint8_t kFirstLines = 0x81, kNextLines = 0x83;
constexpr std::uint8_t kSlipToPrint = 128;
// The answer's status before the payment call: no status that the library gives, so that an answer it never wrote
// is told from its approval, whose status bytes are both 0.
constexpr std::uint8_t kUnwritten = 0xFF;
// A printer line longer than this is cut: the library gives no length.
constexpr size_t kLongestLine = 1024;

// Ends the steps; the outcome code says why.
class EPTSAbort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

std::string Read(const TBuffer& buffer) {
    return CharArrayToStr(buffer);
}

bool Succeeded(std::uint8_t status) {
    return status == 0 || status == kSlipToPrint;
}

void CheckStatus(TPTSOutcome& outcome, std::uint8_t status, std::uint8_t extended) {
    outcome.ResultCode = std::to_string(extended != 0 ? 1000 + extended : status);
    if (extended != 0 || !Succeeded(status)) throw EPTSAbort();
}

}  // namespace

struct TPTSOperationRecord {
    std::uint8_t Code;
    const char* Amount;
    const char* Empty;
    const char* Track2;
    const char* Reference;
};

struct TPTSAnswerRecord {
    std::uint8_t Status;
    std::uint8_t Extended;
    char* Texts[11];
};

struct TPTSConfigRecord {
    std::uint8_t ShiftOpen;
    char* Texts[4];
};

static_assert(sizeof(void*) != 4 ||
              (offsetof(TPTSOperationRecord, Amount) == 4 && offsetof(TPTSAnswerRecord, Texts) == 4 &&
               sizeof(TPTSAnswerRecord) == 48 && sizeof(TPTSConfigRecord) == 20));

const TPTSdll::TLibrary& TPTSdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с PTS : %s)");
}

// What the steps leave undone for a refusal is the outcome; a driver error passes as it is; any other failure is the
// library's.
namespace {

template <class Steps>
void Guarded(Steps steps) {
    try {
        steps();
    } catch (const EPTSAbort&) {
    } catch (const EErrorDrv&) {
        throw;
    } catch (const std::exception& failure) {
        throw EErrorDrv(
            kResultLibraryError,
            {.Description = std::string("Ошибка работы с внешней библиотекой. Обратитесь к администратору (") +
                            failure.what() + ")"});
    }
}

template <class Library>
void OpenLine(const Library& library, TPTSOutcome& outcome, const TPTSLine& line) {
    if (library.SetComParams(static_cast<std::uint8_t>(line.Port), line.Speed) == 0) {
        outcome.ResultCode = "1001";
        throw EPTSAbort();
    }
    CheckStatus(outcome, library.Test(), 0);
}

template <class Library>
std::string PrinterText(const Library& library) {
    std::string text;
    for (std::uint8_t mode = kFirstLines;; mode = kNextLines) {
        std::uint8_t count = 0;
        char** lines = nullptr;
        std::uint16_t value = 0;
        const std::uint8_t result = library.Printer(mode, &count, &lines, &value);
        for (std::uint8_t index = 0; lines && index < count; ++index) {
            if (!lines[index]) continue;
            const std::string clean = CleanPrinterLine({lines[index], strnlen(lines[index], kLongestLine)});
            if (!clean.empty()) text += clean + "\r\n";
        }
        if (result == 0) continue;
        // Each line ends with its CR LF; the slip is to have no empty line after the last.
        if (text.ends_with("\r\n")) text.resize(text.size() - 2);
        return text;
    }
}

}  // namespace

TPTSAnswer TPTSdll::DoOperation(const TPTSOperation& operation, const TPTSLine& line) {
    // Nothing may run past the library's buffers.
    if (operation.OwnReader && operation.Track2.size() >= kBufferSize) throw EErrorDrvProperty(kResultBadTrack2);
    if (operation.OwnReader && operation.ReferenceNumber.size() >= kBufferSize) {
        throw EErrorDrvProperty(kResultBadReferenceNumber);
    }
    const TLibrary& library = Load();
    TPTSAnswer answer;
    Guarded([&] {
        OpenLine(library, answer, line);
        std::array<TBuffer, 4> config{};
        TPTSConfigRecord configRecord{};
        for (size_t index = 0; index < config.size(); ++index) configRecord.Texts[index] = config[index].data();
        CheckStatus(answer, library.GetCfgData(&configRecord), 0);
        if (configRecord.ShiftOpen == 0) CheckStatus(answer, library.OpenOrClose(kOpenShift), 0);

        TPTSOperationRecord request{};
        using enum TTransType;
        switch (operation.TransType) {
            case Sale: request.Code = 0x20; break;
            case Refund: request.Code = 0x21; break;
            case Void: request.Code = 0x22; break;
            default: throw EErrorDrvProperty(kResultBadTransType);
        }
        std::array<TBuffer, 4> texts{};
        std::to_string(operation.Kopecks).copy(texts[0].data(), kBufferSize - 1);
        if (operation.OwnReader) {
            operation.Track2.copy(texts[2].data(), kBufferSize - 1);
            operation.ReferenceNumber.copy(texts[3].data(), kBufferSize - 1);
        }
        request.Amount = texts[0].data();
        request.Empty = texts[1].data();
        request.Track2 = texts[2].data();
        request.Reference = texts[3].data();

        std::array<TBuffer, 11> fields{};
        TPTSAnswerRecord record{.Status = kUnwritten};
        for (size_t index = 0; index < fields.size(); ++index) record.Texts[index] = fields[index].data();
        // The call's own result tells nothing: the answer does, once the library has written it.
        const std::uint8_t called = library.PayOperation(&request, &record);
        LogWriteMode("CAPS_PayOperation: " + std::to_string(called) + ", статус " + std::to_string(record.Status) +
                     '/' + std::to_string(record.Extended));
        const bool unwritten = record.Status == kUnwritten && record.Extended == 0 &&
                               std::ranges::all_of(fields, [](const TBuffer& field) { return field[0] == '\0'; });
        // The terminal may have charged the card all the same.
        if (unwritten) {
            throw std::runtime_error("библиотека не дала ответа на операцию, результат " + std::to_string(called));
        }

        answer.Message = ' ' + Trim(Read(fields[9]));
        if (record.Status == kSlipToPrint) answer.PrintText = PrinterText(library);
        CheckStatus(answer, record.Status, record.Extended);
        answer.ResponseCode = std::to_string(record.Status);
        answer.TerminalID = Read(fields[5]);
        answer.CardNumber = Read(fields[1]);
        answer.ReferenceNumber = Read(fields[3]);
        answer.AuthCode = Read(fields[7]);
        answer.ExtraText = Read(fields[6]);
    });
    return answer;
}

TPTSOutcome TPTSdll::CloseDay(const TPTSLine& line) {
    const TLibrary& library = Load();
    TPTSOutcome outcome;
    Guarded([&] {
        OpenLine(library, outcome, line);
        CheckStatus(outcome, library.OpenOrClose(kCloseShift), 0);
        const std::uint8_t status = library.Operation(kShiftReport);
        CheckStatus(outcome, status, 0);
        if (status == kSlipToPrint) outcome.PrintText = PrinterText(library);
    });
    return outcome;
}
