#include "common/ui/ForegroundGuard.h"

TForegroundGuard::~TForegroundGuard() {
    if (window_) SetForegroundWindow(window_);
}
