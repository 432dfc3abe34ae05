#include "ActiveX/SBProtocol/untSBRecords.h"

#include <algorithm>
#include <span>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Text.h"

namespace {

// By card type code.
constexpr const char* kCardTypes4[] = {"", "VI", "EU", "CI", "SB"};
constexpr const char* kCardTypes10[] = {"UNKNOWN", "VISA",     "EUROCARD", "CIRRUS",  "AMEX",
                                        "DINERS",  "ELECTRON", "PRO100",   "CASHIER", "SBERCARD"};

std::string CardTypeName(std::span<const char* const> names, unsigned code) {
    return names[code < names.size() ? code : 0];
}

TSBAuthorization CommonFields(const TSBAuthAnswer4& answer) {
    return {
        .ErrorCode = answer.ErrorCode,
        .ResponseCode = CharArrayToStr(answer.ResponseCode),
        .Message = CharArrayToStr(answer.Message),
        .AuthCode = CharArrayToStr(answer.AuthCode),
        .Moment = MomentFromDigits("dd.mm.yyyy hh:nn:ss", CharArrayToStr(answer.Moment)).value_or(Now()),
        .CardNumber = CharArrayToStr(answer.CardNumber),
        .TransNumber = answer.TransNumber,
    };
}

}  // namespace

TSBAuthorization ReadAuthAnswer(const TSBAuthAnswer4& answer) {
    TSBAuthorization result = CommonFields(answer);
    result.CardType = CardTypeName(kCardTypes4, static_cast<std::uint8_t>(answer.CardType));
    return result;
}

TSBAuthorization ReadAuthAnswer(const TSBAuthAnswer10& answer) {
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
