#include "ActiveX/operators/fmuOperators.h"

#include <algorithm>

#include "ActiveX/operators/fmuOperator.h"

TfrmOperators::TfrmOperators(TOperatorsProperties& settings, int protocolId)
    : TRowForm("Операторы", TFormStyle::Resizable),
      settings_(settings),
      protocolId_(protocolId),
      list_(Row<TListBox>({})) {
    const bool ownList = protocolId != kGPLSProtocolID;
    const auto selected = [this] { return list_.ItemIndex() != TListBox::kNone; };

    list_.GrowsWide = true;
    list_.OnDblClick = [this] { EditCurrent(); };
    EnableWhen(list_, selected);
    EnableWhen(FooterButton("&Изменить...", list_.OnDblClick), selected);
    FooterButton("&Добавить...", [this] { AddOperator(); }).SetEnabled(ownList);
    EnableWhen(FooterButton("&Удалить", [this] { RemoveCurrent(); }), [=] { return ownList && selected(); });
    CancelButton().SetVisible(false);
    Bind([this] { RefreshList(); }, {});
}

void TfrmOperators::RefreshList() {
    const int index = std::max(list_.ItemIndex(), 0);
    list_.SetItems(settings_.Names());
    list_.SetItemIndex(std::min(index, list_.Count() - 1));
    UpdateEnabled();
}

int TfrmOperators::EditCurrent() {
    const int result = TfrmOperator(settings_.Operators.at(list_.ItemIndex()), protocolId_).ShowModal();
    RefreshList();
    return result;
}

void TfrmOperators::AddOperator() {
    settings_.Operators.emplace_back();
    RefreshList();
    list_.SetItemIndex(list_.Count() - 1);
    if (EditCurrent() != IDOK) RemoveCurrent();
}

void TfrmOperators::RemoveCurrent() {
    const int index = list_.ItemIndex();
    if (settings_.GetOperator(index)) settings_.Operators.erase(settings_.Operators.begin() + index);
    RefreshList();
}

void ShowOperatorsDialog(TOperatorsProperties& settings, int protocolId) {
    TfrmOperators(settings, protocolId).ShowModal();
}
