#include "ActiveX/EPORTProtocol/untEPORTAnswer.h"

#include "ActiveX/base/untMessageFields.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

TEPORTAnswer ParseEPORTAnswer(std::string_view headers, std::string_view body) {
    TEPORTAnswer answer;
    const std::string_view statusLine = headers.substr(0, headers.find(kLineBreak));
    if (const size_t blank = statusLine.find(' '); blank != statusLine.npos) {
        answer.Status = statusLine.substr(blank + 1);
    }
    answer.CodeText = GetAnswerField(body, "code").value_or("");
    answer.Code = TryStrToInt(answer.CodeText);
    answer.Message = GetAnswerField(body, "cmsg").value_or("");
    return answer;
}
