// The texts printed above and below every slip.
#pragma once

#include <string>

#include "common/ui/RowForm.h"

class TfrmSlip : public TRowForm {
public:
    TfrmSlip(std::string& header, std::string& footer) : TRowForm("Слип") {
        Memo("Заголовок:", header, ES_CENTER);
        Memo("Подвал:", footer, ES_CENTER);
        CancelButton().SetText("Cancel");
    }
};
