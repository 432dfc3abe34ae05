// The bank's POSLink object: an in-process class under the bank's class id, whose default interface is called by the
// numbers of its members and which tells of a request's completion through its event interface, from a timer on the
// test's thread or from inside the call that starts it.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

constexpr CLSID kPosLinkClass{0x26740974, 0x47A0, 0x4D30, {0xAB, 0x06, 0x98, 0xDC, 0x1D, 0x5F, 0xF3, 0x9D}};
constexpr IID kPosLinkInterface{0x43BB52D1, 0xC509, 0x4E4B, {0xA2, 0x63, 0x99, 0x4D, 0xFD, 0x32, 0xE7, 0x44}};

// The object's default interface after IDispatch, entry by entry from 7: the stand-in serves it, and the benchmark's
// floor calls it as the driver does.
struct IPosLinkTable : IDispatch {
    virtual HRESULT __stdcall Initialize(VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall Gap8() = 0;
    virtual HRESULT __stdcall Gap9() = 0;
    virtual HRESULT __stdcall Gap10() = 0;
    virtual HRESULT __stdcall GetTerminalIdText(BSTR* value) = 0;
    virtual HRESULT __stdcall GetIsBusy(VARIANT_BOOL* value) = 0;
    virtual HRESULT __stdcall GetIsDayOpen(VARIANT_BOOL* value) = 0;
    virtual HRESULT __stdcall OpenDay(VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall CloseDay(VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall Gap16() = 0;
    virtual HRESULT __stdcall Purchase(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall Refund(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall Gap19() = 0;
    virtual HRESULT __stdcall Gap20() = 0;
    virtual HRESULT __stdcall VoidLast(VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall AbortRequest() = 0;
    virtual HRESULT __stdcall Finish() = 0;
    virtual HRESULT __stdcall GetResultCode(short* value) = 0;
    virtual HRESULT __stdcall GetResultText1(BSTR* value) = 0;
    virtual HRESULT __stdcall GetAuthCode(BSTR* value) = 0;
    virtual HRESULT __stdcall GetCardTypeCode(BSTR* value) = 0;
    virtual HRESULT __stdcall GetResponseCode(BSTR* value) = 0;
    virtual HRESULT __stdcall GetResultMessage(BSTR* value) = 0;
    virtual HRESULT __stdcall GetAmexTerminalId(BSTR* value) = 0;
    virtual HRESULT __stdcall Gap31() = 0;
    virtual HRESULT __stdcall GetReferenceNumber(BSTR* value) = 0;
    virtual HRESULT __stdcall AmexPurchase(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) = 0;
    virtual HRESULT __stdcall Gap34() = 0;
    virtual HRESULT __stdcall Gap35() = 0;
    virtual HRESULT __stdcall AmexRefund(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) = 0;
};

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
