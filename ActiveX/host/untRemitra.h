// The driver object, which every host talks to.
#pragma once

#include "ActiveX/host/ComFactory.h"

extern const TComClass kRemitraClass;
