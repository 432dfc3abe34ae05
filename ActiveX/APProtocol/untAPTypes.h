// The settings of the AbsolutPlat protocol: the server's address and the services, of which a new device has a list.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TAPProperties final : public TOperatorsProperties {
public:
    TAPProperties();

    // The server's address or name, without scheme, port or path.
    std::string URL;

private:
    void Describe(TSettingsRows& rows) override;
};
