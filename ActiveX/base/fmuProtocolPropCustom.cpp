#include "ActiveX/base/fmuProtocolPropCustom.h"

#include <memory>

#include "common/KmxStrUtils.h"
#include "common/ui/KmxInputDialogs.h"

void TfrmProtocolProp::CutSymbolRow(std::string& symbol) {
    TEdit& edit = Row<TEdit>("Символ разделения слипов:", ES_READONLY);
    const auto chosen = std::make_shared<std::string>();
    const auto show = [&edit, chosen](const std::string& value) {
        *chosen = value;
        edit.SetText(CharCodesText(value));
    };
    SideButton("...", [show] {
        if (const auto ch = SelectSymbol()) show({*ch});
    });
    SideButton("X", [show] { show({}); });
    Bind([show, &symbol] { show(symbol); }, [chosen, &symbol] { symbol = *chosen; });
}
