// The base of every protocol's settings form. A descendant's constructor takes the protocol's settings object and
// lists the rows that edit it.
#pragma once

#include "common/ui/RowForm.h"

class TfrmProtocolProp : public TRowForm {
public:
    using TRowForm::TRowForm;
};
