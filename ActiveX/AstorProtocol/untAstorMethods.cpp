#include "ActiveX/AstorProtocol/untAstorMethods.h"

#include "ActiveX/AstorProtocol/untAstorErrorConsts.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/ui/KmxSelectString.h"

using enum TOperationType;

namespace {

constexpr char kUninitialized[] = "<State Value=\"Uninitialized\"/>";
constexpr char kStarted[] = "<State Value=\"Started\"/>";
constexpr char kThresholdDiscount[] = "Используется накопительно-пороговая скидка. Оплата бонусами невозможна.";
constexpr char kBonusProgramme[] = "Используется бонусно-накопительная программа. Запрос скидки невозможен.";

// The part before the first point; 0 where that is no number.
int MajorVersion(const std::string& version) {
    return TryStrToInt(version.substr(0, version.find('.'))).value_or(0);
}

}  // namespace

TAstorMethods::TAstorMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    LogWriteMode("AstorMethods.Create");
}

TAstorMethods::~TAstorMethods() {
    server_.Reset();
}

void TAstorMethods::SetOperationType(TOperationType type) {
    LogWriteMode("SetOperationType(" + std::to_string(static_cast<int>(type)) + ")");
    AcceptOperationType(
        type, {Payment, Balance, DiscountRequest, BonusCardEntry, BonusCardBalance, BonusPayment, BonusAccrual});
}

TOleObject TAstorMethods::GetServer() {
    if (server_) return server_;
    try {
        LogWriteMode("AstorMethods.Ole.Create");
        server_ = TOleObject::Create("DiscountServerWrapper.DiscountResolver");
        const std::string state = server_.Call("GetState").AsString();
        if (state == kUninitialized) {
            LogWriteMode("AstorMethods.Ole.Init");
            server_.Call("Init");
            server_.Call("GetState");
            LogWriteMode("AstorMethods.Ole.Start ");
            server_.Call("Start");
            server_.Call("GetState");
        } else if (state != kStarted) {
            LogWriteMode("AstorMethods.Ole.Start ");
            server_.Call("Start");
        }
    } catch (const std::exception& failure) {
        server_.Reset();
        throw EErrorDrv(
            kResultModuleFailed,
            {.Description = std::string("Ошибка инициализации объекта \"RS.Loyalty.АСТОР\": ") + failure.what()});
    }
    return server_;
}

int TAstorMethods::ServerVersion() {
    return MajorVersion(GetServer().Call("GetVersion").AsString());
}

bool TAstorMethods::IsBonusProgramme() {
    return GetServer().Call("IsBonusActiveProgram", settings_.ShopID).AsBool();
}

// Only servers before the fourth version are asked which programme the shop runs.
void TAstorMethods::RequireProgramme(bool bonus) {
    if (IsBonusProgramme() != bonus) {
        throw EErrorDrv(kResultNotSupported, {.Description = bonus ? kThresholdDiscount : kBonusProgramme});
    }
}

void TAstorMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    const bool asksProgramme = ServerVersion() < 4;
    const auto setCase = [this](TCase kind) { TransType = static_cast<TTransType>(kind); };
    switch (OperationType) {
        case Payment:
        case BonusPayment:
            if (asksProgramme) RequireProgramme(true);
            setCase(TCase::SubtractBonus);
            break;
        case BonusAccrual: setCase(TCase::AccrualBonus); break;
        case DiscountRequest:
            if (asksProgramme) RequireProgramme(false);
            setCase(TCase::Discount);
            break;
        case Balance:
            if (asksProgramme) RequireProgramme(true);
            setCase(TCase::Balance);
            break;
        case BonusCardBalance:
            if (asksProgramme) RequireProgramme(true);
            setCase(TCase::CardDiscount);
            break;
        case BonusCardEntry: break;
        default: throw EErrorDrv(kResultBadOperationType);
    }

    Slip.Clear();
    NeedReaderEntryDataTracks = NeedKeyboardEntryDataTracks = NeedBarcode = NeedBonusCard = false;
    if (OperationType == BonusCardBalance || OperationType == BonusPayment || OperationType == BonusAccrual) {
        NeedBonusCard = true;
    } else {
        ChooseCardKind();
        NeedReaderEntryDataTracks = cardKind_ == TCardKind::Magnetic;
        NeedBarcode = cardKind_ == TCardKind::Barcode;
    }
    NeedSumm = OperationType == Payment || OperationType == DiscountRequest || OperationType == BonusPayment ||
               OperationType == BonusAccrual;
    NeedWaresData = OperationType == BonusCardBalance;
    NeedReferenceNumber = NeedAccount = false;
    SumWareCode.clear();
    CommissionWareCode.clear();
    AuthState = TAuthState::Prepared;
}

void TAstorMethods::ChooseCardKind() {
    constexpr int kMagnetic = static_cast<int>(TCardKind::Magnetic);
    constexpr int kBarcode = static_cast<int>(TCardKind::Barcode);
    std::vector<TSelectItem> kinds;
    if (settings_.AllowMagneticCards) kinds.push_back({"Магнитная карта", kMagnetic});
    if (settings_.AllowBarcodeCards) kinds.push_back({"Карта со штрихкодом", kBarcode});
    if (kinds.empty()) throw EErrorDrv(kResultBadSettings, {.Extra = " (Не заданы типы карт)"});
    int chosen = kinds.front().Id;
    if (kinds.size() > 1) {
        const auto id = SelectString(kinds, "Выберите тип карты", true, chosen);
        if (!id) throw EErrorDrv(kResultInterrupted);
        chosen = *id;
    }
    cardKind_ = static_cast<TCardKind>(chosen);
}

void TAstorMethods::DoOnLineAuthorization() {
    if (OperationType == BonusCardEntry) {
        ReferenceNumber.clear();
        BonusCard = NeedReaderEntryDataTracks ? '#' + DataTrack2 : NeedBarcode ? '@' + Barcode : std::string();
    } else {
        customerCard_.clear();
        if (OperationType == Payment || OperationType == Balance || OperationType == DiscountRequest) {
            customerCard_ = cardKind_ == TCardKind::Magnetic ? CardNumber : Barcode;
        } else {
            customerCard_ = StripEntryMark(BonusCard);
        }
        try {
            AskServer();
        } catch (const EOleException& failure) {
            serverError_ = failure.what();
            throw EErrorDrv(kResultOutsideError, {.Description = serverError_});
        }
    }
    ClearAuthState();
    serverError_.clear();
    TerminalID.clear();
    ReferenceNumber.clear();
    ResponseCode.clear();
    CardType.clear();
    MerchNumber.clear();
    ClearMerchantFields();
    Commission = 0;
}

void TAstorMethods::AskServer() {
    const TOleObject server = GetServer();
    TVariant card(customerCard_);
    TVariant shop(settings_.ShopID);  // A copy: the object may change what comes by reference.
    TVariant isBonus(false);
    switch (Case()) {
        case TCase::SubtractBonus: server.Call("SubtractBonus", ByRef(card), FloatToStr(Sum), settings_.ShopID); break;
        case TCase::AccrualBonus: server.Call("AccrualBonus", ByRef(card), Sum, settings_.ShopID); break;
        case TCase::Discount: {
            TVariant amount(Sum);
            const double percent =
                server.Call("GetCardDiscount", customerCard_, ByRef(amount), ByRef(shop), ByRef(isBonus)).AsFloat();
            Discount = 0.01 * Sum * percent;
            if (isBonus.AsBool()) throw EErrorDrv(kResultNotSupported, {.Description = kBonusProgramme});
            break;
        }
        case TCase::Balance: Sum = server.Call("GetCardBalance", ByRef(card), settings_.ShopID).AsFloat(); break;
        case TCase::CardDiscount: {
            double total = 0;
            for (const TWareLine& ware : ReadWares(WaresData)) total += ware.Number(TWareField::DiscountedSum);
            TVariant amount(total);
            Sum = server.Call("GetCardDiscount", customerCard_, ByRef(amount), ByRef(shop), ByRef(isBonus)).AsFloat();
            if (!isBonus.AsBool()) throw EErrorDrv(kResultNotSupported, {.Description = kThresholdDiscount});
            break;
        }
    }
}

void TAstorMethods::CreateSlip(int) {
    if (OperationType == BonusCardEntry || OperationType == BonusCardBalance) return;
    struct TTitle {
        const char* Title;
        const char* Label;
        double Amount;
    };
    TTitle title{};
    switch (Case()) {
        case TCase::SubtractBonus: title = {"ОПЛАТА БОНУСОМ", "Сумма списания", Sum}; break;
        case TCase::AccrualBonus: title = {"НАЧИСЛЕНИЕ БОНУСА", "Сумма чека", Sum}; break;
        // The discount itself, not the purchase that it was asked for.
        case TCase::Discount: title = {"ЗАПРОС СКИДКИ", "Сумма скидки", Discount}; break;
        case TCase::Balance: title = {"ЗАПРОС БАЛАНСА", "Баланс", Sum}; break;
        case TCase::CardDiscount: return;
    }
    Slip.AddHeader();
    Slip.AddTwoColumns("Дата/Время:", FormatDateTime("dd.mm.yy", StrToDate(TransDate)) + '/' +
                                          FormatDateTime("hh:nn:ss", StrToTime(TransTime)));
    Slip.AddText(title.Title);
    Slip.AddTwoColumns(std::string(title.Label) + ": ", FormatWithDot("%.2f", title.Amount));
    Slip.AddTwoColumns("Карта:", customerCard_);
    Slip.AddText("ОПЕРАЦИЯ УСПЕШНО ЗАВЕРШЕНА");
    Slip.AddFooter();
}

int TAstorMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(AstorErrorTable, responseCode);
}
