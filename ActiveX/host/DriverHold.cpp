/*
 * Links the holds into a chain through outer_, with innermost_ as its head, and refuses a newcomer
 * unless it is a marked page call under a lending holder.
 */
#include "ActiveX/host/DriverHold.h"

#include <utility>

#include "ActiveX/base/untErrors.h"

constinit const TDriverHold* TDriverHold::innermost_ = nullptr;
constinit bool TDriverHold::pageCall_ = false;

TDriverHold::TDriverHold(TLends lends) : outer_(innermost_), lends_(lends) {
    // The mark is cleared before the check, so a refused call uses it up too.
    const bool byPage = std::exchange(pageCall_, false);
    if (outer_ && !(byPage && outer_->lends_ == TLends::ToSettingsPage)) throw EErrorDrv(kResultWrongSequence);
    innermost_ = this;
}

TDriverHold::~TDriverHold() {
    innermost_ = outer_;
}

TDriverHold::TPageCall::TPageCall() {
    pageCall_ = true;
}

TDriverHold::TPageCall::~TPageCall() {
    pageCall_ = false;
}
