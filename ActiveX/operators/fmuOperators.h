// The list of a protocol's operators. Every change is made in the settings at once.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"
#include "common/ui/RowForm.h"

class TfrmOperators : public TRowForm {
public:
    TfrmOperators(TOperatorsProperties& settings, int protocolId);

private:
    void RefreshList();
    int EditCurrent();
    void AddOperator();
    void RemoveCurrent();

    TOperatorsProperties& settings_;
    int protocolId_;
    TListBox& list_;
};

void ShowOperatorsDialog(TOperatorsProperties& settings, int protocolId);
