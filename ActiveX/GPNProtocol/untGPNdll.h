// Gazprombank's gate library, emvgatessl.dll. It carries out a card operation or the day close, on the caller's
// thread, and hands back its receipt.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/GPNProtocol/untGPNAnswer.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

class TGPNdll : public TCustomdll {
public:
    // A request is the library's text of decimal fields. A refusal is EErrorDrv from the bank's table.
    TGPNAuthorization Authorize(const std::string& request);
    // The day close; its receipt.
    std::string Settle(const std::string& request);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "emvgatessl.dll") {}

        TExport<void* __stdcall(const char*)> InitInstance = Required("egInitInstance");
        TExport<const char* __stdcall(void*, int, const char*)> AuthRequest = Required("egAuthRequest");
        TExport<const char* __stdcall(void*)> GetAuthResult = Required("egGetAuthResult");
        TExport<const char* __stdcall(void*)> GetAuthReceipt = Required("egGetAuthReceipt");
        TExport<void __stdcall(void*)> ReleaseInstance = Required("egReleaseInstance");
        TExport<int __stdcall(void*)> GetLastError = Required("egGetLastError");
        TExport<const char* __stdcall(int)> GetErrorDescription = Required("egGetErrorDescription");
    };

    const TLibrary& Load();
    // Runs the request in an instance of its own and gives its receipt; `result` also takes the result text.
    std::string Exchange(const std::string& request, std::string* result);
    [[noreturn]] void RaiseLibraryError(void* instance) const;

    std::optional<TLibrary> library_;
};
