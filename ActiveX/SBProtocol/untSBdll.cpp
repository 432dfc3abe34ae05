#include "ActiveX/SBProtocol/untSBdll.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Text.h"

enum class TSBOperation : std::int32_t { None = 0, Payment = 1, Refund = 3 };

#pragma pack(push, 1)
struct TSBAnswer {
    TSBOperation Operation;
    std::uint32_t Kopecks;
    char ResponseCode[3];
    char Message[16];
    std::int32_t CardType;
    char* Cheque;  // On the global heap, and ours to free.
};

struct TSBAuthAnswer4 : TSBAnswer {
    char AuthCode[7];
    char CardNumber[25];
    std::int32_t ErrorCode;
    char Moment[20];
    std::int32_t TransNumber;
};

struct TSBAuthAnswer10 : TSBAuthAnswer4 {
    std::int32_t OwnCard;
    char CardID[41];
};
#pragma pack(pop)

static_assert(sizeof(TSBAnswer) == 35 && sizeof(TSBAuthAnswer4) == 95 && sizeof(TSBAuthAnswer10) == 140);

namespace {

// By card type code.
constexpr const char* kCardTypes4[] = {"", "VI", "EU", "CI", "SB"};
constexpr const char* kCardTypes10[] = {"UNKNOWN", "VISA",     "EUROCARD", "CIRRUS",  "AMEX",
                                        "DINERS",  "ELECTRON", "PRO100",   "CASHIER", "SBERCARD"};

std::string CardTypeName(std::span<const char* const> names, unsigned code) {
    return names[code < names.size() ? code : 0];
}

TSBAnswer Request(TTransType transType, double amount) {
    TSBAnswer request{.Kopecks = ToKopecksIn<std::uint32_t>(amount)};
    if (transType == TTransType::Sale) request.Operation = TSBOperation::Payment;
    if (transType == TTransType::Refund) request.Operation = TSBOperation::Refund;
    return request;
}

std::string TakeChequeText(char* block) {
    const TOwner<HGLOBAL, GlobalFree> owner(block);
    return block ? block : "";
}

TSBAuthorization CommonFields(const TSBAuthAnswer4& answer) {
    return {
        .ErrorCode = answer.ErrorCode,
        .ResponseCode = CharArrayToStr(answer.ResponseCode),
        .Message = CharArrayToStr(answer.Message),
        .ChequeText = TakeChequeText(answer.Cheque),
        .AuthCode = CharArrayToStr(answer.AuthCode),
        .Moment = MomentFromDigits("dd.mm.yyyy hh:nn:ss", CharArrayToStr(answer.Moment)).value_or(Now()),
        .CardNumber = CharArrayToStr(answer.CardNumber),
        .TransNumber = answer.TransNumber,
    };
}

TSBAuthorization Read(const TSBAuthAnswer4& answer) {
    TSBAuthorization result = CommonFields(answer);
    result.CardType = CardTypeName(kCardTypes4, LOBYTE(answer.CardType));
    return result;
}

// The card goes by its identifier here, which is how the bonus programme later finds it among a cheque's payments.
TSBAuthorization Read(const TSBAuthAnswer10& answer) {
    constexpr size_t kCardNumberLength = 16;
    constexpr size_t kLastDigits = 4;
    TSBAuthorization result = CommonFields(answer);
    const std::string number = Trim(result.CardNumber);
    const std::string id = CharArrayToStr(answer.CardID);
    result.CardType = CardTypeName(kCardTypes10, answer.CardType);
    result.CardNumber = id.substr(0, kCardNumberLength);
    if (answer.OwnCard) result.BonusCard = '#' + number.substr(std::max(number.size(), kLastDigits) - kLastDigits) + id;
    return result;
}

template <class Record>
TSBAuthorization Call(const TExport<int(char*, Record*)>& entry, std::string& track2, const TSBAnswer& request) {
    Record record{};
    static_cast<TSBAnswer&>(record) = request;
    LogWriteMode("g_authorize()...");
    entry(track2.data(), &record);
    LogWriteMode("g_authorize complete");
    return Read(record);
}

}  // namespace

const TSBdll::TLibrary& TSBdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе со Сбербанком:%s)");
}

TSBAuthorization TSBdll::Authorize(std::string track2, TTransType transType, double amount) {
    const TLibrary& library = Load();
    const TSBAnswer request = Request(transType, amount);
    return library.Authorize10 ? Call(library.Authorize10, track2, request) : Call(library.Authorize4, track2, request);
}

TSBDayClose TSBdll::CloseDay() {
    const TLibrary& library = Load();
    TSBAnswer answer{};
    LogWriteMode("g_close_day...");
    library.CloseDay(&answer);
    LogWriteMode("g_close_day complete");
    return {StripLeadingZeros(CharArrayToStr(answer.ResponseCode)), TakeChequeText(answer.Cheque)};
}
