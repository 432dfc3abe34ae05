// The settings form of the Citynet protocol.
#pragma once

#include "ActiveX/CityNetProtocol/untCityNetTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmCityNetShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmCityNetShowProperties(TCityNetProperties& settings);
};
