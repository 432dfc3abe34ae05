// The dialog in which the cashier names the slip that the terminal prints again.
#pragma once

#include "common/ui/RowForm.h"

class TfrmUCSmenu : public TRowForm {
public:
    // `number` is shown, and on "Печать" takes what the cashier entered.
    explicit TfrmUCSmenu(int& number);
};
