// What PinPay prints, and how it words sums. `moment` is a date, a blank and a time.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ActiveX/PinPayProtocol/untPinPayGateway.h"
#include "ActiveX/PinPayProtocol/untPinPayServicePayID.h"
#include "ActiveX/methods/untMethodsCustom.h"

// A sum for the cashier to read: "12,5".
std::string ShortSumText(double sum);
// The caption with the limits that are not 0.
std::string SumPrompt(std::string caption, double minSum, double maxSum);

void AddTemplateSlip(TSlip& slip, const TTerminalInfo& terminal, const TProviderRec& provider, std::string_view account,
                     double defaultSum, std::string_view moment);
void AddPaymentSlip(TSlip& slip, const TTerminalInfo& terminal, const TChequePaymentInfo& payment,
                    std::string_view moment);
// The confirmations of one receipt share a slip, and so its header.
void AddConfirmationSlip(TSlip& slip, const TTerminalInfo& terminal, const TChequePaymentInfo& payment,
                         std::string_view moment);
// What the host prints inside its fiscal receipt.
void AddChequeInfo(TSlip& slip, const TTerminalInfo& terminal, std::span<const TChequePaymentInfo> payments);
// From the Rep… properties of `record`.
void AddJournalRecord(TSlip& slip, int terminalId, const TCustomMethods& record);
