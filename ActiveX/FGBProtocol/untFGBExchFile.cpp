#include "ActiveX/FGBProtocol/untFGBExchFile.h"

#include <algorithm>
#include <stdexcept>

#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"

bool BreaksFGBLine(const std::string& text) {
    return text.find_first_of(";\r\n") != std::string::npos;
}

std::string FormatFGBRequest(const TFGBRequest& request) {
    return Format("%s;%d;%s;%s;0;%d;1;;;%s;%s;%s\r\n", request.FileName, request.Step, request.Account,
                  request.OperatorCode, ToKopecks(request.Sum), FormatDateTime("yyyymmddhhnnss", Now()),
                  request.MerchNumber, request.Reference);
}

TFGBAnswer ParseFGBAnswer(std::string answer) {
    // The answer is one line, and its last field ends where that line does: no line break reaches a field.
    answer.resize(std::min(answer.size(), answer.find_first_of("\r\n")));
    TExchFileReader reader(answer + ';');
    TFGBAnswer result;
    result.AuthCode = reader.ReadDelimited(";");
    reader.ReadDelimitedInt(";");
    result.Failed = reader.ReadDelimitedInt(";") != 0;
    const int code = reader.ReadDelimitedInt(";");
    result.ResponseCode = result.Failed ? std::to_string(code) : "0";
    reader.ReadDelimited(";");
    reader.ReadDelimited(";");
    if (reader.ReadDelimited(";") != "0") throw std::runtime_error("Неверный признак в поле 7 ответа");
    reader.ReadDelimited(";");
    reader.ReadDelimited(";");
    result.ReferenceNumber = reader.ReadDelimited(";");
    return result;
}
