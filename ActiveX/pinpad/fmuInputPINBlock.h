// The window that the cashier sees while the customer types on the PIN pad.
#pragma once

#include "common/ui/KmxModalForm.h"

class TfrmInputPINBlock : public TKmxModalForm {
public:
    explicit TfrmInputPINBlock(TNotifyEvent onCancel = {}) : TKmxModalForm("Отмена", std::move(onCancel)) {
        SetMessage("Введите пин-код");
    }
    // The same window while the pad does something else; without `onCancel` it has no button.
    TfrmInputPINBlock(std::string_view message, TNotifyEvent onCancel)
        : TKmxModalForm(onCancel ? "Отмена" : "", onCancel) {
        SetMessage(message);
    }
};
