#include "ActiveX/methods/untABGFinReport.h"

#include <algorithm>

#include "ActiveX/exchange/untABGExchFile.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

using enum TDbfField::TType;

constexpr TDbfField kFields[] = {
    {"term_no", Number, 3},  {"card_no", Text, 19},   {"exp_date", Date, 8}, {"amount", Text, 12},
    {"authcode", Text, 6},   {"msg_no", Number, 4},   {"txn_date", Date, 8}, {"txn_time", Text, 6},
    {"txn_type", Number, 1}, {"Txn_rrn", Number, 12},
};
constexpr size_t kFieldsWithoutReference = std::size(kFields) - 1;

// The host's reference up to its first comma. A number that the field cannot hold fails: cut, it would be another's.
TDbfTable::TValue ReferenceValue(const std::string& text) {
    const std::string reference = Trim(text.substr(0, text.find(',')));
    if (reference.empty()) return std::monostate{};
    const bool digits =
        reference.size() <= 12 && std::ranges::all_of(reference, [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits) throw std::runtime_error("Некорректный номер ссылки: " + reference);
    return StrToInt64(reference);
}

// "R", seven characters and the extension. Windows' wildcard also takes shorter names, and long names by their short
// form, which are no reports of ours.
std::vector<std::string> FindReports(const std::string& folder, const std::string& extension) {
    std::vector<std::string> reports = FindFiles(folder + "R*" + extension);
    std::erase_if(reports, [&](const std::string& name) {
        return name.size() != 8 + extension.size() || !SameText(name.substr(0, 1), "R") ||
               !SameText(name.substr(8), extension);
    });
    return reports;
}

// The client removes each report that it has taken. With none left a new series begins, and the archive is cleared.
std::string NextFileName(const std::string& pathAC, const std::string& pathDB, const std::string& extension) {
    const auto waiting = FindReports(pathAC, extension);
    if (waiting.empty()) DeleteFiles(pathDB, FindReports(pathDB, extension));
    const int last = waiting.empty() ? 0 : StrToInt(std::ranges::max(waiting).substr(1, 7));
    return Format("R%.7d%s", last + 1, extension);
}

}  // namespace

TABGFinReport::TABGFinReport(const std::string& pathAC, const std::string& pathDB, const std::string& extension,
                             TReference reference)
    : reference_(reference) {
    FailingWith(kResultFileError, [&] {
        const std::string name = NextFileName(pathAC, pathDB, extension);
        draft_ = pathDB + name;
        target_ = pathAC + name;
        ScopeExit discard([this] { Discard(); });
        table_.emplace(draft_, std::span(kFields).first(reference_ == TReference::With ? std::size(kFields)
                                                                                       : kFieldsWithoutReference));
        discard.Dismiss();
    });
}

TABGFinReport::~TABGFinReport() {
    if (!handedOver_) Discard();
}

void TABGFinReport::Add(const TCustomMethods& record) {
    FailingWith(kResultFileError, [&] {
        std::vector<TDbfTable::TValue> values{
            record.TerminalNumber,
            record.RepCardNumber,
            StrToDate(record.RepCardExpDate),
            ABGAmount(record.RepSum),
            record.RepAuthCode,
            record.RepMsgNumber,
            StrToDate(record.RepTransDate),
            FormatDateTime("hhnnss", StrToTime(record.RepTransTime)),
            static_cast<int>(record.RepTransType),
        };
        if (reference_ == TReference::With) values.push_back(ReferenceValue(record.RepReferenceNumber));
        table_->Append(values);
    });
}

void TABGFinReport::HandOver() {
    table_.reset();
    if (!CopyFileA(draft_.c_str(), target_.c_str(), TRUE)) throw EErrorDrv(kResultFileError);
    handedOver_ = true;
}

void TABGFinReport::Discard() {
    table_.reset();
    DeleteFileA(draft_.c_str());
}
