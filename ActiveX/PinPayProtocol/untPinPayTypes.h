// The settings of the PinPay protocol.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/operators/untOperatorsProperties.h"

// The ways to identify a customer, as bits of InputTypes.
enum TInputType { kInputAutomatic = 1, kInputCard = 2, kInputBarcode = 4, kInputPhone = 8 };

struct TInputTypeName {
    TInputType Type;
    std::string_view Name;
};

inline constexpr TInputTypeName kInputTypeNames[] = {
    {kInputAutomatic, "Автоматическое определение"},
    {kInputCard, "По идентификационной карте"},
    {kInputBarcode, "По штрихкоду"},
    {kInputPhone, "По номеру телефона"},
};

// The providers come from the gateway: the list of operators is neither used nor stored.
class TPinPayProperties final : public TOperatorsProperties {
public:
    TPinPayProperties();

    std::string URLs;  // "host" or "host:port" on each line.
    std::string DefSumWareCode;
    std::string DefCommissionWareCode;
    int InputTypes{};
    int TerminalID{};
    std::string ServerCertPath;
    std::string ClientCertPath;
    bool DenyEditSum{};
    bool PayGateLog{};
    bool ConfirmCreateCabinet{};
    bool ConfirmCreateTemplate{};
    bool ConfirmDeleteTemplate{};
    bool ConfirmPayment{};
    int ConnectTimeout{};         // Milliseconds.
    int ResponseTimeout{};        // Milliseconds.
    int ProviderUpdateTimeout{};  // Minutes.
    std::string ApplicationKey;   // Identifies the driver to the gateway.

private:
    void Describe(TSettingsRows& rows) override;
};
