// How a payment dialogue begins: the customer is identified by a card, a barcode or a telephone number.
#pragma once

#include "ActiveX/PinPayProtocol/untPinPayContext.h"

// Fills CardNumber and the gateway's CustomerIdent. Fails with -5 when the cashier cancels.
void IdentifyCustomer(TPinPayContext& context);
