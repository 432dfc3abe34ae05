// The hotel system's database, reached through its COM connector: a card's balance, the guests of a room, and the
// charges to a card or a room.
#pragma once

#include <string>

#include "ActiveX/RumbaProtocol/untRumbaAnswers.h"
#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

enum class TRumbaIdentification { Card = 0, Room = 1 };

class TRumbadll final : public TCustomdll {
public:
    struct TGuestChoice {
        std::string Currency;
        std::string Room;
        double Balance = 0;  // Of a card alone.
    };

    ~TRumbadll() override;

    // The connection, once made, stays for this object's life: a new connection string needs a new object.
    void Connect(const std::string& connectionString);
    // An unknown card fails with -10000.
    TRumbaCard GetCardBalance(const std::string& cardCode) const;
    std::string GetGuestList(const std::string& first, const std::string& room, const std::string& third) const;
    // A procedure that answers with any text has refused: -2001.
    void ChargeExternalService(const std::string& cardCode, const std::string& second, double amount,
                               const std::string& quantity, const std::string& comment, const std::string& sixth) const;
    void ChargeRoomService(const std::string& room, const std::string& stamp, double amount, const std::string& fourth,
                           const std::string& fifth, const std::string& sixth) const;

    // Behind a wait window: the card's balance and currency, or the guest whom the cashier chooses in the room.
    TGuestChoice SelectGuest(TRumbaIdentification kind, const std::string& cardCode, const std::string& room,
                             const std::string& connectionString);
    void PostCharge(TRumbaIdentification kind, const std::string& cardCode, double sum, const std::string& room,
                    TOperationType operation) const;

private:
    TOleObject connector_;
    TOleObject connection_;
};
