// The settings of the GPLS protocol. Its operators come from the server's configuration, not from the cashier.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TGPLSProperties final : public TOperatorsProperties {
public:
    TGPLSProperties();

    // Only the host and the path count: the server is always reached with TLS on port 443.
    std::string URL;
    std::string Login;
    std::string Password;
    // The ware codes that every operator of a configuration gets.
    std::string DefSumWareCode;
    std::string DefCommissionWareCode;

private:
    void Describe(TSettingsRows& rows) override;
};
