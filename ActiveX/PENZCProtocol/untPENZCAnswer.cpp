#include "ActiveX/PENZCProtocol/untPENZCAnswer.h"

#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"

namespace {

constexpr size_t kCodeLength = 4;

}  // namespace

std::string PENZCResponseCode(const std::string& answer) {
    const TStringList lines(answer);
    return Trim(lines.Count() > 0 ? lines[0].substr(0, kCodeLength) : "");
}
