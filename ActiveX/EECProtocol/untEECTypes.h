// The settings of the Elcom protocol: the terminal's credentials, the request codes, the slips, the list of answer
// codes with their texts, and the operators.
#pragma once

#include <vector>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/operators/untOperatorsProperties.h"

struct TEECError {
    std::string Code;
    std::string Text;
};

class TEECProperties final : public TOperatorsProperties {
public:
    TEECProperties() : TOperatorsProperties("\\EEC_Protocol") { SetDefaults(); }

    // One line a row: the code, ":" and the text, each line ended by CR LF.
    std::string ErrorsToText() const;
    // A line without ":" is a code without a text; a second ":" ends the text.
    void ErrorsFromText(std::string_view text);

    std::string Req1Code;  // Of the check. An answer that repeats it is a success.
    std::string Req2Code;  // Of the confirmation.
    // Also the name of the exchange files.
    std::string TerminalID;
    std::string Username;
    std::string Password;
    std::string AuthID;
    int DeleteTimeout{};  // Milliseconds.
    bool FirstSlipAfterFirstRequest{};
    // For a payment accepted without acceptance.
    std::string UserStr;
    std::vector<TEECError> Errors;

private:
    void Describe(TSettingsRows& rows) override;
};

// The rows of an answer table over `errors`, which must outlive them.
std::vector<TDispathErrors> EECAnswerTable(const std::vector<TEECError>& errors);
