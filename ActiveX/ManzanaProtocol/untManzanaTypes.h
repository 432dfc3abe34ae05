// The settings of the Manzana Loyalty protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TManzanaProperties final : public TCommonProperties {
public:
    TManzanaProperties();

    std::string URL;
    std::string Login;
    std::string Password;
    std::string OrgName;
    std::string Organization;
    std::string BusinessUnit;
    std::string NamespaceHost;  // Of the service's XML namespace, where that is not the host of URL.

private:
    void Describe(TSettingsRows& rows) override;
};
