// The base of every protocol's settings form. A descendant's constructor takes the protocol's settings object and
// lists the rows that edit it.
#pragma once

#include <string>

#include "common/ui/RowForm.h"

class TfrmProtocolProp : public TRowForm {
public:
    using TRowForm::TRowForm;

protected:
    // The character at which a bank's receipt is cut into slips; empty for none.
    void CutSymbolRow(std::string& symbol);
};
