// The hotel configuration's answers: a card record and a list of guests.
#include "ActiveX/RumbaProtocol/untRumbaAnswers.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    size_t total = 0;
    for (const std::string& field : SplitRumbaFields(bytes)) total += field.size();
    EXPECT(total <= bytes.size());

    TRumbaCard card;
    if (Parses([&] { card = ReadRumbaCard(bytes); })) {
        EXPECT(card.BlockReason.size() + card.Currency.size() <= bytes.size());
    }
    std::vector<TRumbaGuest> guests;
    if (!Parses([&] { guests = ReadRumbaGuests(bytes); })) return;
    size_t guestBytes = 0;
    for (const TRumbaGuest& guest : guests) guestBytes += guest.Name.size() + guest.Room.size() + guest.Currency.size();
    EXPECT(guestBytes <= bytes.size());
    EXPECT(guests.size() <= bytes.size() / 10);
}
