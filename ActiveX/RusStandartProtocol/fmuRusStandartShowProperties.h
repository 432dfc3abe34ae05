// The settings form of the Russian Standard protocol. The check box chooses which rewards it shows: one for top-up
// cards, or one for each value of a fixed-value card.
#pragma once

#include "ActiveX/RusStandartProtocol/untRusStandartTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmRusStandartShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmRusStandartShowProperties(TRusStandartProperties& settings);
};
