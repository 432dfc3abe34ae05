// The settings of a VeriFone 1000 PIN pad, which a protocol nests in its own, and what they say about a card.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untSettingsRows.h"

// A rule may hold any other number too, which allows neither.
enum class TIdentification { PINOrSignature = 0, PIN = 1, Signature = 2 };

struct TCardRule {
    // Nothing leaves it to the device's own settings.
    std::optional<TIdentification> Identification;
    int MasterKey;
    std::string WorkKey;
};

class TPINPadParams final : public TSettings {
public:
    TPINPadParams() { SetDefaults(); }

    int PortNumber{};
    int PortSpeed{};
    int MasterKey{};
    std::string WorkKey;  // Encrypted under the master key, which never leaves the pad.
    std::string IdleMessage;
    std::string WelcomeMessage1;
    std::string WelcomeMessage2;
    std::string WelcomeMessage3;
    // One rule a line: card mask|identification|master key|work key.
    std::string BINS;

    // By the first line of BINS that matches; what it leaves open, the pad's own keys fill.
    TCardRule RuleFor(std::string_view cardNumber) const;

private:
    void Describe(TSettingsRows& rows) override;
};
