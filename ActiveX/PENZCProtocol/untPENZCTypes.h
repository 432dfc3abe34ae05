// The Penza-Card protocol has no settings, only a key of its own.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TPENZCProperties final : public TCommonProperties {
public:
    TPENZCProperties() : TCommonProperties("\\PENZC_Protocol") { SetDefaults(); }
};
