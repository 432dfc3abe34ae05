#include "ActiveX/PTSProtocol/untPTSTypes.h"

#include "ActiveX/base/untOperationTypes.h"

namespace {

constexpr int kTerminalPort = 1;
constexpr int kTerminalSpeed = 115200;

// Stands after the PIN pad's rows, so that wherever the settings take their defaults (a new object, a registry key
// that cannot be opened) the line is the terminal's, not the PIN pad's. It stores and reads nothing itself.
class TTerminalLineDefaults final : public TSettingsRow {
public:
    explicit TTerminalLineDefaults(TPINPadParams& line) : line_(line) {}

    void SetDefault() override {
        line_.PortNumber = kTerminalPort;
        line_.PortSpeed = kTerminalSpeed;
    }
    void SaveToText(TStringList&) const override {}
    void LoadFromText(const TStringList&) override {}
    void SaveToRegistry(TRegistry&, const std::string&) const override {}
    void LoadFromRegistry(const TRegistry&, const std::string&) override {}

private:
    TPINPadParams& line_;
};

}  // namespace

TPTSProperties::TPTSProperties() : TCommonProperties("\\PTS_Protocol") {
    SetDefaults();
}

void TPTSProperties::Describe(TSettingsRows& rows) {
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
    rows.Number("RefundTrans", RefundTrans, static_cast<int>(TTransType::Refund));
    rows.Nested("PINPadProps", PINPadParams, '\2');
    rows.Add<TTerminalLineDefaults>(PINPadParams);
}
