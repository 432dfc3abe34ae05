// The messages of the UNICOMM client: fields of a two-digit number and a value, each closed by "/", the message by an
// empty field.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/base/untRecordIdentity.h"

// The payment's authorisation code, by which a reversal names it.
inline constexpr size_t kUNICOMMReferenceSize = 6;

struct TUNICOMMRequest {
    TTransType TransType;  // A sale or a void.
    int TerminalNumber;
    int Sequence;
    std::string Track2;  // In the ANSI code page; it goes out in the OEM one.
    double Sum;
    std::string Currency;
    std::string ReferenceNumber;  // Of the payment that a void reverses, at most kUNICOMMReferenceSize characters.
};

// What an answer told before it ended, or before a field that did not read.
struct TUNICOMMAnswer {
    int TerminalNumber = 0;
    int Sequence = 0;
    std::string CardNumber;
    std::optional<double> Sum;
    std::string AuthCode;
    std::string ResponseCode = "1000";  // No row of the table has it.
    std::string Message;
    std::string TransDate;  // As the client wrote it.
    std::string TransTime;
    // Why the rest was not read.
    std::optional<std::string> Failure;
};

std::string WriteUNICOMMRequest(const TUNICOMMRequest& request);
std::string WriteUNICOMMAck(int terminalNumber, int sequence);
TUNICOMMAnswer ParseUNICOMMAnswer(const std::string& text);
// The till and the request that a message names in its fields 02 and 03, which the client copies from the request into
// its answer: one without them is another's. Where a later field does not read, what was read before still names it;
// where the text breaks off before either is read, it names nobody.
TIdentity UNICOMMIdentity(std::string_view text);
// The track, and all but the last four digits of the card numbers, in a request or an answer.
void ConcealUNICOMMMessage(std::string& text);
