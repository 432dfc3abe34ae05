// The discount server's protocol: a customer card's discount and balance, bonus points spent on a purchase and
// accrued for a cheque, through the server's automation object, which the host may use too.
#pragma once

#include "ActiveX/AstorProtocol/untAstorTypes.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TAstorMethods : public TMethodsAcquire {
public:
    explicit TAstorMethods(int deviceNumber);
    ~TAstorMethods() override;

    void SetOperationType(TOperationType type) override;
    TVariant GetDServDLL() override { return GetServer(); }
    TCardFields CardFields() const override { return {.Barcode = true}; }
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;

private:
    // What the operation asks of the server.
    enum class TCase { SubtractBonus = 0, AccrualBonus = 1, Discount = 2, Balance = 3, CardDiscount = 4 };
    enum class TCardKind { Magnetic = 0, Barcode = 2 };

    // Created and started at the first use; a failed start leaves it empty, to be tried again.
    TOleObject GetServer();
    int ServerVersion();
    bool IsBonusProgramme();
    void RequireProgramme(bool bonus);
    void ChooseCardKind();
    void AskServer();
    TCase Case() const { return static_cast<TCase>(TransType); }

    TAstorProperties& settings_ = CreateProperties<TAstorProperties>();
    TOleObject server_;
    TCardKind cardKind_ = TCardKind::Magnetic;
    std::string customerCard_;
    std::string serverError_;
};
