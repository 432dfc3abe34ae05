// The message layer of a VeriFone SC5000 PIN pad, as far as the connection test needs it.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/pinpad/untPINPadSC5000Params.h"
#include "common/comm/CUCommDeviceCOM.h"

class TPINPadVeryFoneSC5000 {
public:
    struct TAnswer {
        std::string Text;
        std::string SecondText;  // The request's, unless the pad gives another.
    };

    void Open(const TPINPadSC5000Params& settings);
    void Close() { port_.Close(); }

    // Throws EAbort when the pad does not acknowledge or its answer is short.
    TAnswer Exchange(std::string_view firstText, int number, std::string_view secondText);

private:
    static std::string BuildRequest(std::string_view firstText, std::string_view secondText, int number);
    std::string Read(size_t count);
    // The fields of the answer's frame.
    std::string ReceiveFrame();

    TCommDeviceCOM port_;
};
