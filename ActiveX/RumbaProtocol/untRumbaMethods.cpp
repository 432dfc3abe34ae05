/*
 * Charges a purchase to a hotel guest's account, or gives it back. Preparation settles whether the
 * guest is found by card or by room and which inputs are needed; kind_ carries that choice to
 * DoOnLineAuthorization, which therefore has to come second. There the guest is looked up,
 * currency and funds are checked, and the charge is posted last, so a failed check posts nothing.
 */
#include "ActiveX/RumbaProtocol/untRumbaMethods.h"

#include "ActiveX/base/untFieldValues.h"
#include "common/KmxLog.h"
#include "common/rtl/Numbers.h"
#include "common/ui/KmxSelectString.h"

using enum TOperationType;

TRumbaMethods::TRumbaMethods(int deviceNumber) : TMethods(deviceNumber) {
    Sum = 0.1;
}

void TRumbaMethods::SetOperationType(TOperationType type) {
    LogWriteMode("SetOperationType(" + std::to_string(static_cast<int>(type)) + ")");
    // A prepayment and a balance are taken here and refused by the preparation.
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund, Prepayment, Balance});
}

void TRumbaMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    // Leans on the numeric order of TOperationType: whatever stands after CancelRefund is refused.
    if (static_cast<int>(OperationType) > static_cast<int>(CancelRefund)) {
        throw EErrorDrvProperty(kResultBadOperationType);
    }
    Slip.Clear();
    // Switched off together first, so no demand of an earlier preparation remains; the chosen way
    // then switches on its own.
    NeedReaderEntryDataTracks = NeedKeyboardEntryDataTracks = NeedReferenceNumber = NeedAccount = NeedBarcode = false;
    CommissionWareCode.clear();

    kind_ = static_cast<TRumbaIdentification>(settings_.TypeIdentif);
    if (settings_.TypeIdentif == TRumbaProperties::CashierChooses) {
        constexpr int kCard = static_cast<int>(TRumbaIdentification::Card);
        constexpr int kRoom = static_cast<int>(TRumbaIdentification::Room);
        const auto chosen =
            SelectString({{"Идентификация по карте", kCard}, {"Идентификация по номеру комнаты", kRoom}},
                         "Выберите способ идентификации клиента", true, kCard);
        // Leaving the list without a choice ends the preparation before the state becomes
        // Prepared.
        if (!chosen) throw EErrorDrv(kResultInterrupted);
        kind_ = static_cast<TRumbaIdentification>(*chosen);
    }
    if (kind_ == TRumbaIdentification::Card) {
        NeedReaderEntryDataTracks = IsReaderEntry(AuthorizationType);
        NeedKeyboardEntryDataTracks = IsKeyboardEntry(AuthorizationType);
    } else {
        NeedAccount = true;
    }
    AuthState = TAuthState::Prepared;
}

// A card typed at the keyboard comes as CardNumber, and the reader's track of an earlier guest may still stand.
std::string TRumbaMethods::CardCode() const {
    // With keyboard entry but no typed number, the track is used after all.
    if (IsKeyboardEntry(AuthorizationType) && !CardNumber.empty()) return CardNumber;
    return DataTrack2;
}

void TRumbaMethods::DoOnLineAuthorization() {
    const std::string card = CardCode();
    const TRumbadll::TGuestChoice guest = hotel_.SelectGuest(kind_, card, Account, settings_.DBPath);
    // The posting below is given Account, so it must carry the room that was actually selected.
    if (kind_ == TRumbaIdentification::Room) Account = guest.Room;

    if (guest.Currency != Currency) {
        throw EErrorDrv(kResultBadCurrency, {.Extra = " Неверный код валюты! Валюта Румбы - " + guest.Currency +
                                                      ", передаваемая -" + Currency});
    }
    // These two operations take money from the guest; the other two give it back and need no
    // funds. A guest found by room is not checked against a balance here.
    if (kind_ == TRumbaIdentification::Card && (OperationType == Payment || OperationType == CancelRefund)) {
        // In whole kopecks, or 1000 - 950.1 would not cover 49.90.
        const std::int64_t balance = ToKopecks(guest.Balance);
        if (balance <= 0) throw EErrorDrv(kResultOutsideError, {.Extra = " На счете нет средств"});
        // A balance of 49.90 is 4990 kopecks: a sum of 49.90 passes, 49.91 is refused. Zero and
        // negative balances were turned away above with their own message.
        if (balance < ToKopecks(Sum)) {
            throw EErrorDrv(kResultInsufficientFunds, {.Extra = ". Оплата превышает максимально возможное значение (" +
                                                                FloatToStr(guest.Balance, '.') + ")"});
        }
    }

    // A failed posting ends the prepared state in the frame.
    hotel_.PostCharge(kind_, card, Sum, Account, OperationType);
    // Reached only after a posting that did not throw; after a failed one the fields below keep
    // their values.
    EndBonusOperation();
    ReferenceNumber.clear();
    AuthCode.clear();
    ResponseCode.clear();
    CardNumber.clear();
    Discount = Bonus = 0;
}
