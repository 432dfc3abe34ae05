#include "ActiveX/pinpad/untPINPadParams.h"

#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"

namespace {

// Only what stands before the first "*" is compared.
bool MaskMatches(std::string_view mask, std::string_view cardNumber) {
    return mask.size() == cardNumber.size() && cardNumber.starts_with(mask.substr(0, mask.find('*')));
}

}  // namespace

TCardRule TPINPadParams::RuleFor(std::string_view cardNumber) const {
    TCardRule rule{.MasterKey = MasterKey, .WorkKey = WorkKey};
    for (const std::string& line : TStringList(BINS)) {
        auto parts = SplitByChars(line, "|");
        parts.resize(4);
        if (!MaskMatches(parts[0], cardNumber)) continue;

        if (const auto kind = TryStrToInt(parts[1])) rule.Identification = static_cast<TIdentification>(*kind);
        rule.MasterKey = TryStrToInt(parts[2]).value_or(MasterKey);
        if (!parts[3].empty()) rule.WorkKey = parts[3];
        break;
    }
    return rule;
}

void TPINPadParams::Describe(TSettingsRows& rows) {
    rows.Number("PortNumber", PortNumber, 1).RegistryName("PINKeybPortNumber");
    rows.Number("PortSpeed", PortSpeed, 9600).RegistryName("PINKeybPortSpeed");
    rows.Number("MasterKey", MasterKey, 0).RegistryName("PINKeybMasterKey");
    rows.Text("WorkKey", WorkKey).RegistryName("PINKeybWorkKey");
    rows.Text("IdleMessage", IdleMessage).RegistryName("PINKeybIdleMessage");
    rows.Text("WelcomeMessage1", WelcomeMessage1).RegistryName("PINKeybWelcomeMessage1");
    rows.Text("WelcomeMessage2", WelcomeMessage2).RegistryName("PINKeybWelcomeMessage2");
    rows.Text("WelcomeMessage3", WelcomeMessage3).RegistryName("PINKeybWelcomeMessage3");
    rows.Text("BINS", BINS).RegistryName("PINKeybBINS").Lines('\3');
}
