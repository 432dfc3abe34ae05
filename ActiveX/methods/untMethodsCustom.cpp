#include "ActiveX/methods/untMethodsCustom.h"

#include <algorithm>

#include "ActiveX/base/RemitraEvents.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"

namespace {

constexpr size_t kLongestCardNumber = 19;

void Require(bool valid, int resultCode) {
    if (!valid) throw EErrorDrvProperty(resultCode);
}

}  // namespace

void TCustomMethods::SetSum(double sum) {
    Sum = CheckedSum(sum);
}

void TCustomMethods::SetCurrency(const std::string& code) {
    Require(code.size() == 3, kResultBadCurrency);
    Currency = code;
}

void TCustomMethods::SetCardNumber(const std::string& number) {
    Require(number.size() <= kLongestCardNumber, kResultBadCardNumber);
    CardNumber = number;
    Written.CardNumber = true;
}

void TCustomMethods::SetCardExpDate(const std::string& date) {
    Require(TryStrToDate(date).has_value(), kResultBadCardExpDate);
    CardExpDate = date;
    Written.CardExpDate = true;
}

void TCustomMethods::SetDataTracks(const std::string& tracks) {
    DataTracks = tracks;
    // A card that was read badly must not leave the previous customer's track in place.
    SetDataTrack2({});
    SetDataTrack2(ExtractTrack2(tracks, DataTracksFormat));
}

void TCustomMethods::SetDataTrack2(const std::string& track) {
    DataTrack2 = track;
    Written.Track = true;
}

void TCustomMethods::SetReferenceNumber(const std::string& number) {
    ReferenceNumber = number;
    Written.ReferenceNumber = true;
}

void TCustomMethods::SetAccount(const std::string& account) {
    Account = account;
    Written.Account = true;
}

void TCustomMethods::SetBarcode(const std::string& barcode) {
    Barcode = barcode;
    Written.Barcode = true;
}

void TCustomMethods::SetSlipNumber(int number) {
    SlipNumber = number;
    Written.SlipNumber = true;
}

void TCustomMethods::SetTerminalNumber(int number) {
    Require(number >= 1 && number <= 999, kResultBadTerminalNumber);
    TerminalNumber = number;
}

void TCustomMethods::SetECRSessionNumber(int number) {
    Require(number >= 0 && number <= 9999, kResultBadECRSessionNumber);
    ECRSessionNumber = number;
}

void TCustomMethods::SetReportType(TReportType type) {
    Require(type >= TReportType::System && type <= TReportType::Totals && ReportState == TReportState::Closed,
            kResultBadReportType);
    ReportType = type;
}

void TCustomMethods::SetRepOperationType(TOperationType type) {
    Require(type >= TOperationType::Payment && type <= TOperationType::LinkCard, kResultBadOperationType);
    RepOperationType = type;
}

void TCustomMethods::SetRepTransDate(const std::string& date) {
    Require(TryStrToDate(date).has_value(), kResultBadTransDate);
    RepTransDate = date;
}

void TCustomMethods::SetRepTransTime(const std::string& time) {
    Require(TryStrToTime(time).has_value(), kResultBadTransTime);
    RepTransTime = time;
}

void TCustomMethods::SetRepCardNumber(const std::string& number) {
    Require(number.size() <= kLongestCardNumber, kResultBadCardNumber);
    RepCardNumber = number;
}

void TCustomMethods::SetRepSum(double sum) {
    RepSum = CheckedSum(sum);
}

void TCustomMethods::SetRepResponseCode(const std::string& code) {
    Require(code.size() <= 10, kResultBadResponseCode);
    RepResponseCode = code;
}

std::string TCustomMethods::GetMaskedCardNumber() const {
    return MaskCardNumber(CardNumber);
}

void TCustomMethods::ClearAuthState() {
    AuthState = TAuthState::Idle;
    NeedSumm = true;
}

void TCustomMethods::SetPathDB(const std::string& path) {
    PathDB = AddTrailingBackslash(path);
}

void TCustomMethods::SetPathAC(const std::string& path) {
    PathAC = AddTrailingBackslash(path);
}

TComPtr<IRemitraEvents> TCustomMethods::GetEvents() const {
    return Events ? *Events : nullptr;
}

void TCustomMethods::AcceptOperationType(TOperationType type, std::initializer_list<TOperationType> known) {
    Require(std::ranges::count(known, type) > 0, kResultBadOperationType);
    OperationType = type;
}

double TCustomMethods::CheckedSum(double sum, double least) {
    Require(CheckDecimalValue(2, sum, least, kMaxSum), kResultBadSum);
    return sum;
}
