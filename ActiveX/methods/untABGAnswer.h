// What an answer record of the ABG family tells the host, whichever protocol of the family read it.
#pragma once

#include "ActiveX/exchange/untABGExchFile.h"
#include "ActiveX/methods/untMethodsCustom.h"

// The card number only for a card from a reader: a typed one stays as the cashier typed it.
inline void TakeABGAnswer(TCustomMethods& methods, const TABGResponse& answer) {
    if (IsReaderEntry(methods.AuthorizationType)) methods.CardNumber = answer.CardNumber;
    methods.CardType = answer.CardType;
    methods.ResponseCode = answer.ResponseCode;
    methods.AuthCode = answer.AuthCode;
    methods.TransDate = answer.TransDate;
    methods.TransTime = answer.TransTime;
    methods.TransID = answer.TransID;
    methods.MsgNumber = answer.MsgNumber;
    methods.TerminalID = answer.TerminalID;
    methods.MerchNumber = answer.MerchNumber;
}
