// The EFTPOS micro-module, ucs_ms.dll: it takes a request packet and hands back the terminal's answer packets one by
// one. The wrapper also paces the requests, which the terminal wants some seconds apart.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ActiveX/UCSProtocol/untUCSPackets.h"
#include "ActiveX/exchange/untOutsideLibrary.h"
#include "ActiveX/exchange/untOutsidePoll.h"

class TUCSDll : public TCustomdll {
public:
    static constexpr size_t kBufferSize = 321;

    // The clock is the system's unless a test gives its own.
    explicit TUCSDll(TPollClock* clock = nullptr);
    ~TUCSDll() override;

    // Of the configuration file, from the library's folder.
    std::string CfgPath;

    // Waits until the next request may go, then builds it; nothing is sent until Exchange. Built after the pause, it is
    // this one's whatever the host's timers call in that time.
    void SendPacket(char packetClass, char packetCode, const std::string& tid, const std::string& data);
    // Sends the request once its time has come and gives the first answer. 0 means that more answers follow.
    int Exchange(TUCSCommand& answer);
    // The next answer, at once.
    int Poll(TUCSCommand& answer);
    // No request goes out sooner than this after now.
    void SetNextAllowed(DWORD milliseconds);
    void Unload();

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder);
        ~TLibrary();

        TExport<void*(const char*)> Create;
        TExport<int(void*, char*, char*, int, int)> Do;
        TExport<void(void*)> Destroy;
        void* Object = nullptr;
    };

    TLibrary& Load();
    void WaitInterval();
    int Call(char* request, TUCSCommand& answer);

    TPollClock systemClock_;
    TPollClock& clock_;
    DWORD nextAllowedTick_;
    std::optional<TLibrary> library_;
    std::array<char, kBufferSize> request_{};
    std::array<char, kBufferSize> response_{};
};
