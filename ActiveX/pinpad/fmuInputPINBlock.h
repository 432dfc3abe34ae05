// The window that the cashier sees while the customer types on the PIN pad.
#pragma once

#include "common/ui/KmxModalForm.h"

class TfrmInputPINBlock : public TKmxModalForm {
public:
    explicit TfrmInputPINBlock(TNotifyEvent onCancel = {}) : TKmxModalForm("Отмена", std::move(onCancel)) {
        SetMessage("Введите пин-код");
    }
};
