// The customer's personal cabinet as a menu: the cashier pays its templates and sets, and creates and deletes
// templates.
#pragma once

#include <optional>
#include <vector>

#include "ActiveX/PinPayProtocol/untPinPayPayments.h"
#include "common/ui/fmuSelectStringEx.h"

// Lives for one dialogue with a customer who has been identified.
class TPinPayCabinet {
public:
    explicit TPinPayCabinet(TPinPayContext& context) : context_(context), payments_(context) {}

    // Until the cashier leaves or the change is spent.
    void Run();

private:
    struct TContents {
        ICabinet Cabinet;
        IPaymentTemplateSets TemplateSets;
        IPaymentTemplates Templates;
    };

    // Read from the gateway on first use, and again after ResetCabinet.
    const TContents& Contents();
    void ResetCabinet() { contents_.reset(); }
    ICabinet GetCabinet();
    void CreateCabinet();

    // The lines of the sets and templates; none for an empty cabinet.
    std::vector<TItemRec> BuildCabinetMenu();
    // False when the cashier leaves.
    bool SelectCabinetOperation();
    void Pay(const TItemRec& line);
    void PayTemplateSet(const IPaymentTemplateSet& set);
    // Creates a template and pays it. False when the host's search gives no provider.
    bool RequestSelectProvider();
    void DeleteTemplate();

    TPinPayContext& context_;
    TPinPayPayments payments_;
    std::optional<TContents> contents_;
};
