// What the Sberbank bonus programme reaches outside: pilot_nt.dll, which reads a card on the PIN pad, and the PCX
// client. No exchange throws for a refusal of the centre.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untPcxdll.h"

struct TSSBCard {
    // From the last four digits of its number followed by its identifier.
    explicit TSSBCard(std::string_view identity = {});

    TPcxCard ForCentre() const;

    std::string ID;
    std::string MaskedNumber;
};

struct TSSBCardReading {
    // Throws what a code other than 0 means.
    void Check() const;

    int Code;
    std::string Identity;
};

struct TSSBCardInfo {
    TPcxResult Result;
    double Total = 0;  // With the points that cannot be spent yet.
    double Available = 0;
    bool Active = false;
    std::string OperatorMessage;
    std::string ChequeMessage;
};

// A bonus payment or an accrual, or the return of either.
struct TSSBCheque {
    TOperationType OperationType;
    bool IsReturn;
    double Amount;  // Never negative.
    std::string Currency;
    std::string WaresData;
    std::string PaymentsData;
    int ReceiptNumber;
    std::string ReferenceNumber;  // Of what is returned.
};

class TSSBdll final : public TPcxdll {
public:
    using TPcxdll::TPcxdll;

    void UnloadDll() override;

    TSSBCardReading EnterBonusCard();
    TSSBCardInfo GetCardInfo(const TSSBCard& card);
    TPcxChequeAnswer Execute(const TSSBCard& card, const TSSBCheque& cheque);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "pilot_nt.dll") {}

        TExport<int(char* digits, char* id)> ReadCard = Required("_ReadCardSB");
    };

    bool LoadCardLibrary(bool quiet) override;
    TPcxCheque ChequeForCentre(const TSSBCard& card, const TSSBCheque& cheque) const;

    std::optional<TLibrary> library_;
};
