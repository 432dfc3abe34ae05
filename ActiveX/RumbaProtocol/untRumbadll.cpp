#include "ActiveX/RumbaProtocol/untRumbadll.h"

#include "ActiveX/base/untErrors.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Text.h"
#include "common/ui/Application.h"
#include "common/ui/KmxSelectString.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr char kConnectorProgId[] = "V81.COMConnector";

void CheckCharged(const TVariant& answer) {
    const std::string text = answer.AsString();
    if (!text.empty()) throw EErrorDrv(kResultLibraryError, {.Extra = "(" + text + ")"});
}

}  // namespace

TRumbadll::~TRumbadll() {
    connection_.Reset();
    connector_.Reset();
}

void TRumbadll::Connect(const std::string& connectionString) {
    if (!connector_) {
        try {
            connector_ = TOleObject::Create(kConnectorProgId);
        } catch (const EOleSysError&) {
            throw EErrorDrv(kResultLibraryError, {.Extra = "(не удалось загрузить интерфейс V81.COMConnector)"});
        }
    }
    // The connector needs a moment before it takes a call, also on a connection that it has already made.
    WaitHandlingMessages(nullptr, 1000);
    if (!connection_) {
        try {
            connection_ = connector_.Object("Connect", connectionString);
        } catch (const EOleSysError&) {
        }
        if (!connection_) {
            throw EErrorDrv(kResultLibraryError, {.Extra = "(не удалось инициализировать интерфейс V81.COMConnector)"});
        }
    }
}

TRumbaCard TRumbadll::GetCardBalance(const std::string& cardCode) const {
    TVariant card(cardCode);
    const std::string answer = connection_.Call("cmGetClientIdentificationCardBalance", ByRef(card)).AsString();
    if (answer.empty()) throw EErrorDrv(kResultOutsideError, {.Extra = "Карта не найдена!"});
    return ReadRumbaCard(answer);
}

std::string TRumbadll::GetGuestList(const std::string& first, const std::string& room, const std::string& third) const {
    return connection_.Call("cmGetHotelGuestsList", first, room, third).AsString();
}

void TRumbadll::ChargeExternalService(const std::string& cardCode, const std::string& second, double amount,
                                      const std::string& quantity, const std::string& comment,
                                      const std::string& sixth) const {
    CheckCharged(connection_.Call("cmChargeExternalService", cardCode, second, amount, quantity, comment, sixth));
}

void TRumbadll::ChargeRoomService(const std::string& room, const std::string& stamp, double amount,
                                  const std::string& fourth, const std::string& fifth, const std::string& sixth) const {
    CheckCharged(connection_.Call("cmChargeRoomService", room, stamp, amount, fourth, fifth, sixth));
}

TRumbadll::TGuestChoice TRumbadll::SelectGuest(TRumbaIdentification kind, const std::string& cardCode,
                                               const std::string& room, const std::string& connectionString) {
    auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage("Подождите...");
    Connect(connectionString);

    TGuestChoice choice;
    if (kind == TRumbaIdentification::Card) {
        const TRumbaCard card = GetCardBalance(cardCode);
        if (card.Blocked) throw EErrorDrv(kResultCardBlocked, {.Prompt = card.BlockReason});
        choice.Currency = Trim(card.Currency);
        choice.Balance = card.Limit - card.Used;
        return choice;
    }

    const std::string answer = GetGuestList({}, room, {});
    if (answer.empty()) throw EErrorDrv(kResultOutsideError, {.Extra = "Нет постояльцев для выбора!"});
    const std::vector<TRumbaGuest> guests = ReadRumbaGuests(answer);
    std::vector<TSelectItem> lines;
    for (size_t i = 0; i < guests.size(); ++i) {
        lines.push_back({"Комната №" + guests[i].Room + " " + guests[i].Name, static_cast<int>(i)});
    }
    // The window would stand over the list.
    wait.reset();
    const auto chosen = SelectString(lines, "Выберите клиента", true, 0);
    if (!chosen) throw EErrorDrv(kResultInterrupted);
    choice.Currency = Trim(guests.at(*chosen).Currency);
    choice.Room = Trim(guests.at(*chosen).Room);
    return choice;
}

void TRumbadll::PostCharge(TRumbaIdentification kind, const std::string& cardCode, double sum, const std::string& room,
                           TOperationType operation) const {
    using enum TOperationType;
    if (kind == TRumbaIdentification::Room) {
        // The room's procedure knows no kind of operation: what goes back to the guest goes as a negative amount.
        const bool givesBack = operation == Refund || operation == CancelPayment;
        const std::string stamp = '"' + FormatDateTime("ddmmyyyyhhnnss", Now()) + '"';
        ChargeRoomService(room, stamp, givesBack ? -sum : sum, {}, {}, {});
        return;
    }
    switch (operation) {
        case Payment: ChargeExternalService(cardCode, {}, sum, "1", {}, {}); break;
        case Refund: ChargeExternalService(cardCode, {}, -sum, "-1", "Возврат", {}); break;
        case CancelPayment: ChargeExternalService(cardCode, {}, -sum, "-1", "Сторно", {}); break;
        default: ChargeExternalService(cardCode, {}, sum, "1", "Отмена возврата", {}); break;
    }
}
