// The terminal vendor's library KKM.dll, which drives a payment terminal on a serial line: the terminal's shift, one
// card operation on a record of pointers, and the terminal's printer stream as the slip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

struct TPTSOperationRecord;
struct TPTSAnswerRecord;
struct TPTSConfigRecord;

struct TPTSLine {
    int Port = 1;
    int Speed = 115200;
};

struct TPTSOperation {
    TTransType TransType = TTransType::Sale;  // Sale, Refund or Void.
    std::int64_t Kopecks = 0;
    // Sent only where the till reads the card.
    bool OwnReader = true;
    std::string Track2;
    std::string ReferenceNumber;
};

// How the call went: "0" or "128" for success, the status byte, or 1000 and the extended status.
struct TPTSOutcome {
    std::string ResultCode = "0";
    std::string PrintText;
};

struct TPTSAnswer : TPTSOutcome {
    std::string Message;  // A blank and the terminal's text, for the end of a description.
    std::string ResponseCode;
    std::string TerminalID;
    std::string CardNumber;
    std::string ReferenceNumber;
    std::string AuthCode;
    std::string ExtraText;
};

class TPTSdll : public TCustomdll {
public:
    TPTSAnswer DoOperation(const TPTSOperation& operation, const TPTSLine& line);
    TPTSOutcome CloseDay(const TPTSLine& line);

private:
    using TByte = std::uint8_t;

    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "KKM.dll") {}

        TExport<TByte __stdcall(TByte, std::int32_t)> SetComParams = Required("CAPS_SetComParams");
        TExport<TByte __stdcall()> Test = Required("CAPS_Test");
        TExport<TByte __stdcall(TPTSConfigRecord*)> GetCfgData = Required("CAPS_GetCfgData");
        TExport<TByte __stdcall(TByte)> OpenOrClose = Required("CAPS_OpenOrClose");
        TExport<TByte __stdcall(TPTSOperationRecord*, TPTSAnswerRecord*)> PayOperation = Required("CAPS_PayOperation");
        TExport<TByte __stdcall(TByte)> Operation = Required("CAPS_Operation");
        TExport<TByte __stdcall(TByte, TByte*, char***, std::uint16_t*)> Printer = Required("CAPS_Printer");
        TExport<TByte __stdcall()> ShowVersion = Required("CAPS_ShowVersion");
    };

    const TLibrary& Load();

    std::optional<TLibrary> library_;
};
