// The host's cheque as the PCX client takes it: its wares as cheque items, and its payments summed by the letters
// that a programme gives them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "ActiveX/exchange/untPcxdll.h"
#include "ActiveX/methods/untChequeData.h"

std::vector<TPcxCheque::TItem> PcxChequeItems(std::string_view waresData);

// One payment for each letter of `order` whose lines come to more or less than 0 kopecks, in that order.
std::vector<TPcxCheque::TPayment> SumPcxPayments(const std::vector<TPaymentLine>& lines,
                                                 const std::function<const char*(const TPaymentLine&)>& payMeans,
                                                 std::initializer_list<const char*> order);
