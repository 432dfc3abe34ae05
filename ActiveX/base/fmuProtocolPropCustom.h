// The base of every protocol's settings form. A descendant's constructor takes the protocol's settings object and
// lists the rows that edit it.
#pragma once

#include <memory>
#include <string>

#include "common/ui/RowForm.h"

class TfrmProtocolProp : public TRowForm {
public:
    using TRowForm::TRowForm;

protected:
    // kTillReader or kBankReader.
    void CardReaderRow(int& reader);
    // The character at which a bank's receipt is cut into slips; empty for none.
    void CutSymbolRow(std::string& symbol);

    // A button that opens a `Form` on nested settings. That form edits a copy, which only our own OK stores.
    template <class Form, class Settings>
    TButton& Subform(std::string_view caption, Settings& settings) {
        const auto draft = std::make_shared<Settings>();
        Bind([draft, &settings] { *draft = settings; }, [draft, &settings] { settings = *draft; });
        return Button(caption, [draft] { Form(*draft).ShowModal(); });
    }
};
