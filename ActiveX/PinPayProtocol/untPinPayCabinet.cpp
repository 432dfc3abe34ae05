#include "ActiveX/PinPayProtocol/untPinPayCabinet.h"

#include "ActiveX/PinPayProtocol/untPinPaySlips.h"
#include "ActiveX/PinPayProtocol/untPinPayTemplates.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxMessageBox.h"

namespace {

// A line's Id is one of these or a position in its collection; its Tag is the position of its set.
enum : int { kNone = -1, kExit = -10000, kCreateTemplate = -10002, kDeleteTemplate = -10003 };

std::string NameAndSum(const auto& item) {
    return item.Name() + '\t' + ShortSumText(item.Sum());
}

class TTemplateSorter : public TSelectStringSorter {
public:
    void AddTemplates(const IPaymentTemplates& templates, auto isGrayed) {
        for (int i = 1, count = templates.Count(); i <= count; ++i) {
            const IPaymentTemplate item = templates.Item(i);
            AddSortedItem({.Text = " " + NameAndSum(item), .Id = i, .Grayed = isGrayed(item)}, item.Name());
        }
    }

    void AddTemplateSet(int position, const IPaymentTemplateSet& set) {
        AddSortedItem({.Text = NameAndSum(set), .Id = position, .Tag = position, .Highlighted = true}, set.Name());
        const bool notAlone = set.SeparatePaymentForbidden();
        const ILinkedTemplatesList templates = set.Templates();
        for (int i = 1, count = templates.Count(); i <= count; ++i) {
            const IPaymentTemplate item = templates.Item(i);
            const std::string text = (notAlone ? "X    " : "     ") + NameAndSum(item);
            AddSortedItem({.Text = text, .Id = notAlone ? kNone : i, .Tag = position}, item.Name(), set.Name());
        }
    }
};

}  // namespace

void TPinPayCabinet::Run() {
    while (SelectCabinetOperation()) {
        if (const auto change = payments_.ChangeLeft(); change && *change <= 0) break;
    }
}

const TPinPayCabinet::TContents& TPinPayCabinet::Contents() {
    if (!contents_) {
        const ICabinet cabinet = GetCabinet();
        contents_ = TContents{cabinet, cabinet.TemplateSets(), cabinet.Templates()};
    }
    return *contents_;
}

ICabinet TPinPayCabinet::GetCabinet() {
    const auto read = [&] { return context_.Gateway.GetConnection().GetCabinet(context_.Gateway.CustomerIdent); };
    try {
        return read();
    } catch (const EOleSysError& error) {
        if (error.ErrorCode != kPayGateNoCabinet) throw;
    }
    CreateCabinet();
    return read();
}

void TPinPayCabinet::CreateCabinet() {
    const bool ask = context_.Settings.ConfirmCreateCabinet;
    if (ask && !Confirm("Личный кабинет не найден.\r\nСоздать новый?")) throw EErrorDrv(kResultInterrupted);
    context_.Gateway.GetConnection().CreateCabinet(context_.Gateway.CustomerIdent);
    if (ask) ShowMessageBox("Создание личного кабинета выполнено успешно!", MB_ICONINFORMATION);
}

std::vector<TItemRec> TPinPayCabinet::BuildCabinetMenu() {
    const IPaymentTemplateSets& sets = Contents().TemplateSets;
    TTemplateSorter sorter;
    for (int i = 1, count = sets.Count(); i <= count; ++i) sorter.AddTemplateSet(i, sets.Item(i));
    sorter.AddTemplates(Contents().Templates, [&](const IPaymentTemplate& item) { return payments_.Refuses(item); });
    return sorter.SortItems();
}

bool TPinPayCabinet::SelectCabinetOperation() {
    LogWriteMode("SelectCabinetOperation...");
    std::vector<TItemRec> menu = BuildCabinetMenu();
    if (menu.empty()) return RequestSelectProvider();
    menu.insert(menu.end(), {{},
                             {"Создание шаблона платежа", kCreateTemplate},
                             {"Удаление шаблона платежа", kDeleteTemplate},
                             {"Выход", kExit}});

    const auto change = payments_.ChangeLeft();
    LogWriteMode("SelectTemplate.DoSelect...");
    const auto line = TfrmSelectStringEx(menu).Execute(
        change ? "Личный кабинет. Оплата сдачей. Доступно: " + ShortSumText(*change) : "Личный кабинет");
    LogWriteMode(line ? Format("SelectTemplate.Selected: %d", line->Id) : "SelectTemplate.NotSelected");
    if (!line) return false;

    if (line->Id > 0) Pay(*line);
    LogWriteMode("SelectTemplate.TagReturned");
    if (line->Id == kCreateTemplate) RequestSelectProvider();
    if (line->Id == kDeleteTemplate) DeleteTemplate();
    return line->Id != kExit;
}

void TPinPayCabinet::Pay(const TItemRec& line) {
    if (line.Tag == kNone) {
        payments_.CreatePayment(Contents().Templates.Item(line.Id));
    } else if (line.Highlighted) {
        PayTemplateSet(Contents().TemplateSets.Item(line.Tag));
    } else {
        payments_.CreatePayment(Contents().TemplateSets.Item(line.Tag).Templates().Item(line.Id));
    }
}

void TPinPayCabinet::PayTemplateSet(const IPaymentTemplateSet& set) {
    if (payments_.ChangeLeft()) {
        return ShowError("При закрытии документа со сдачей на счёт оплата набора платежей запрещена!");
    }
    const ILinkedTemplatesList templates = set.Templates();
    for (int i = 1, count = templates.Count(); i <= count; ++i) payments_.CreatePayment(templates.Item(i));
}

bool TPinPayCabinet::RequestSelectProvider() {
    LogWriteMode("RequestSelectProvider...");
    TPinPayGateway& gateway = context_.Gateway;
    // The next template may be another customer's.
    const ScopeExit forgetAccount([&] { gateway.Delegate->AccountNumber.clear(); });

    int index = kNone;
    LoggingFailure([&] {
        index = context_.Host.SelectProvider(gateway.ProviderFilter.Get(), gateway.Delegate.Get());
        LogWriteMode(Format("Index = %d", index));
    });
    if (index < 0) return false;

    ShowingComErrors([&] {
        const TProviderRec provider = gateway.ProviderFilter->IdxToProviderID(index);
        LogWriteMode("ProviderID = " + provider.ID);
        if (provider.ID.empty()) return;
        const auto id = CreateTemplate(context_, provider);
        if (!id) return;
        ResetCabinet();
        payments_.CreatePayment(gateway.GetConnection().GetTemplate(gateway.CustomerIdent, *id));
    });
    return true;
}

void TPinPayCabinet::DeleteTemplate() {
    LogWriteMode("DeleteTemplate...");
    const IPaymentTemplates templates = Contents().Templates;
    TTemplateSorter sorter;
    sorter.AddTemplates(templates, [](const IPaymentTemplate&) { return false; });
    std::vector<TItemRec> menu = sorter.SortItems();
    if (menu.empty()) {
        ShowMessageBox("Нет ни одного шаблона платежа, доступного для удаления на кассе.", MB_ICONWARNING);
        return;
    }
    menu.insert(menu.end(), {{}, {"Выход", kExit}});

    LogWriteMode("DeleteTemplate.DoSelect...");
    const auto line = TfrmSelectStringEx(menu).Execute("Удаление шаблона платежа");
    LogWriteMode(line ? "DeleteTemplate.Selected" : "DeleteTemplate.NotSelected");
    if (!line) return;
    if (line->Id > 0) {
        const std::string question = "Вы уверены, что хотите удалить шаблон платежа \"" + line->Text + "\"?";
        if (context_.Settings.ConfirmDeleteTemplate && !Confirm(question)) return;
        context_.Gateway.GetConnection().DeleteTemplate(context_.Gateway.CustomerIdent, templates.Item(line->Id).ID());
        ResetCabinet();
    }
    LogWriteMode("DeleteTemplate.TagReturned");
}
