// The bank's POSLink object: an in-process class under the bank's class id, whose default interface is called by the
// numbers of its members and which tells of a request's completion through its event interface, from a timer on the
// test's thread or from inside the call that starts it.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

class PosLinkObject;

class PosLink {
public:
    // Registers the class; one at a time.
    PosLink();
    PosLink(const PosLink&) = delete;
    ~PosLink();

    enum class Completion { Later, InsideStart, Never };

    // How a payment, refund or cancellation ends.
    Completion Completes = Completion::Later;
    // How long after its start a request that completes later does.
    UINT CompletionMs = 100;
    short Result = 0;
    std::string ResponseCode = "00";
    std::string ResultMessage = "ОДОБРЕНО";
    std::string ReferenceNumber = "000123456789";
    std::string AuthCode = "A1B2C3";
    std::string CardTypeCode = "VE";
    std::string TerminalId = "T0000001";
    std::string AmexTerminalId = "AX000001";
    // Told before the completion.
    std::vector<std::string> Progress = {"Связь с банком"};

    bool DayOpen = false;
    short DayOpenResult = 0;
    // Written at the day's close, and named in ResultMessage.
    std::string TotalsText;
    std::string TotalsPath;
    short DayCloseResult = 0;
    std::string DayCloseMessage;

    VARIANT_BOOL StartAnswer = VARIANT_TRUE;

    // Every call but the reading of a property, texts in single quotes.
    std::vector<std::string> Calls;
    // Payments, refunds and cancellations started.
    int Requests = 0;
    bool Busy = false;

private:
    friend class PosLinkObject;

    DWORD registration_ = 0;
    // The objects made and not yet released, which refer to this.
    int living_ = 0;
};
