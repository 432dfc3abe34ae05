/*
 * Implements the driver's COM object, whose properties and methods are thin entries over the
 * device list, the current device, its transaction and its slip. Each entry names a member or a
 * small function and passes it to an inherited helper such as Read, Write or Call, together with
 * the name and form under which a write is logged. Logic stays here only where an entry needs
 * more: fixed answers, the check of the events sink, the choice of log form for card fields and
 * the opening of the settings frame. The class record at the end is what the object is created
 * from.
 */
#include "ActiveX/host/untRemitra.h"

#include "ActiveX/devices/untProtocolsList.h"
#include "ActiveX/host/DriverBoundary.h"
#include "ActiveX/host/KmxActiveX1CControl.h"
#include "ActiveX/host/Remitra1C.h"
#include "ActiveX/host/untPropertyPage.h"
#include "common/KmxSysInfo.h"
#include "common/ui/Application.h"

namespace {

using L = TLogicalDevices;
using D = TLogicalDevice;
using DS = TDeviceSettings;
using M = TMethods;
using S = TSlip;

constexpr auto kBox = TErrorBox::Yes;
constexpr auto kNoBox = TErrorBox::No;
// The form of a log entry is chosen property by property below. The name alone is logged for the
// whole settings texts and for the events object.
constexpr auto kDated = TWriteLog::Dated;
constexpr auto kNameOnly = TWriteLog::NameOnly;
// For a value that may be a whole second track.
constexpr auto kMasked = TWriteLog::Masked;

// Window handles have 32 significant bits even in a 64-bit process, so passing one through a LONG
// loses nothing. SetHostWindow widens it back with LongToHandle, the counterpart of HandleToLong.
LONG GetHostWindow() {
    return HandleToLong(ApplicationHandle());
}

void SetHostWindow(LONG window) {
    SetApplicationHandle(static_cast<HWND>(LongToHandle(window)));
}

// Taken from the version resource of the module, so the number has no second copy in the code that
// could fall behind.
std::string LibraryVersion() {
    return GetModuleFileVersion(ThisModule());
}

// The list is a temporary built anew for each read, and its text is returned by value, so nothing
// is left to go stale.
std::string ProtocolNames() {
    return TProtocolsList().Text();
}

// The card's own date is never given back.
std::string FixedExpDate() {
    // Whatever was written, a client reads 1 January 2000, which still parses as a date, in the
    // format that DateToStr produces.
    return DateToStr(EncodeDate(2000, 1, 1));
}

// Tells two empty results apart. A null object is a valid request and yields an empty sink, which
// removes the current one; an object that lacks the interface raises an error instead of silently
// turning events off.
TComPtr<IRemitraEvents> AsEventsSink(IUnknown* object) {
    auto sink = QueryAs<IRemitraEvents>(object, IID_IRemitraEvents);
    if (object && !sink) throw std::runtime_error("Объект не поддерживает интерфейс IRemitraEvents");
    return sink;
}

// The driver boundary is a private base: its helpers serve the entries below but are no part of
// what a user of the class can reach.
class TRemitra final : public TDualObject<IRemitra, TKmxActiveX1CControl>, private TDriverBoundary {
public:
    // kRemitraClass is defined at the end of the file. It is constant-initialized, so it is
    // complete before the first object can be constructed.
    TRemitra() : TDualObject(kRemitraClass) {}
    // The body runs before the members and bases are destroyed, so this entry marks the start of
    // the teardown, not its end.
    ~TRemitra() override { LogWriteMode("Driver.Destroy", TLogMode::DateTime); }

    // The base is initialized before Attach runs. If either throws, the closing line is not
    // written, so a log with "Driver.Initialize" but no "complete" after it points to a failure
    // between the two.
    void Initialize() override {
        LogWriteMode("Driver.Initialize", TLogMode::DateTime);
        TKmxActiveX1CControl::Initialize();
        Attach();
        LogWriteMode("Driver.Initialize complete");
    }

    STDMETHODIMP GetPages(CAUUID* pages) override {
        // The caller frees the array, so it has to be in task memory. The count appears twice, in
        // the CAUUID and in the copied span; another page means raising both to 2 and supplying an
        // array of two class IDs.
        return ComReturn(pages, [] { return CAUUID{1, CopyToTaskMemory<CLSID>({&kPropertyPageClass.ClassID, 1})}; });
    }

    // The driver object itself
    STDMETHODIMP get_ResultCode(LONG* v) override {
        return Read(v, [&] { return Result().Code; });
    }
    STDMETHODIMP get_ResultDescription(BSTR* v) override {
        return Read(v, [&] { return Result().Description; });
    }
    STDMETHODIMP get_ApplicationHandle(LONG* v) override { return Read(v, GetHostWindow); }
    STDMETHODIMP put_ApplicationHandle(LONG v) override {
        // SetHostWindow is a free function that takes no driver, so the handle is not kept in this
        // object.
        return WriteUnguarded(v, SetHostWindow, "ApplicationHandle");
    }
    STDMETHODIMP get_ResultPrompt(BSTR* v) override {
        return Read(v, [&] { return Result().Prompt; });
    }
    STDMETHODIMP get_SlipHideCardNumber(LONG* v) override {
        // Fixed at 1: a client can write 0 and gets S_OK, but the next read gives 1 again. The put
        // stays in the interface so that clients which set it go on working.
        return Read(v, [] { return 1; });
    }
    STDMETHODIMP put_SlipHideCardNumber(LONG) override { return S_OK; }
    STDMETHODIMP get_CardHolderName(BSTR* v) override {
        // The card holder's name is neither kept nor returned. The put drops its argument without
        // passing it to Write, so the name does not reach the log from here either.
        return Read(v, [] { return ""; });
    }
    STDMETHODIMP put_CardHolderName(BSTR) override { return S_OK; }
    STDMETHODIMP get_Version(BSTR* v) override { return Read(v, LibraryVersion); }
    STDMETHODIMP get_ProtocolsList(BSTR* v) override { return Read(v, ProtocolNames); }
    STDMETHODIMP get_AlwaysHideCard(VARIANT_BOOL* v) override {
        // Answers as SlipHideCardNumber does: a write of false succeeds and changes nothing.
        return Read(v, [] { return true; });
    }
    STDMETHODIMP put_AlwaysHideCard(VARIANT_BOOL) override { return S_OK; }

    // The device list
    STDMETHODIMP get_DialogFontName(BSTR* v) override { return Read(v, &L::DialogFontName); }
    // The dialog font is kept on the device list, not on a device, so it does not change with the
    // current one.
    STDMETHODIMP put_DialogFontName(BSTR v) override { return Write(v, &L::SetDialogFontName, "DialogFontName"); }
    STDMETHODIMP get_DialogFontSize(LONG* v) override { return Read(v, &L::DialogFontSize); }
    STDMETHODIMP put_DialogFontSize(LONG v) override { return Write(v, &L::SetDialogFontSize, "DialogFontSize"); }
    STDMETHODIMP get_DialogFontStyle(LONG* v) override { return Read(v, &L::DialogFontStyle); }
    STDMETHODIMP put_DialogFontStyle(LONG v) override { return Write(v, &L::SetDialogFontStyle, "DialogFontStyle"); }
    STDMETHODIMP get_CurrentDeviceIndex(LONG* v) override { return Read(v, &L::CurrentIndex); }
    // The device can be picked by index or by number. The sections below on the current device,
    // its transaction and its slip depend on this choice, so a client makes it first.
    STDMETHODIMP put_CurrentDeviceIndex(LONG v) override { return Write(v, &L::SetCurrentIndex, "CurrentDeviceIndex"); }
    STDMETHODIMP get_CurrentDeviceNumber(LONG* v) override { return Read(v, &L::CurrentNumber); }
    STDMETHODIMP put_CurrentDeviceNumber(LONG v) override {
        return Write(v, &L::SetCurrentNumber, "CurrentDeviceNumber");
    }
    STDMETHODIMP get_DeviceCount(LONG* v) override { return Read(v, &L::Count); }
    STDMETHODIMP get_DevicesSettings(BSTR* v) override { return ReadGuarded(v, &L::DevicesSettings); }
    STDMETHODIMP put_DevicesSettings(BSTR v) override {
        // The whole text of the settings is kept out of the log; only the fact that it was written
        // is recorded. DeviceSettings, for a single device, follows the same rule.
        return Write(v, &L::SetDevicesSettings, {"DevicesSettings", kNameOnly}, kBox);
    }
    STDMETHODIMP get_DeviceSettings(BSTR* v) override { return ReadGuarded(v, &L::DeviceSettings); }
    STDMETHODIMP put_DeviceSettings(BSTR v) override {
        return Write(v, &L::SetDeviceSettings, {"DeviceSettings", kNameOnly}, kBox);
    }
    STDMETHODIMP get_RemitraEvents(IUnknown** v) override { return Read(v, &L::Events); }
    STDMETHODIMP put_RemitraEvents(IUnknown* v) override {
        // The sink is checked before the assignment, so an object that is refused leaves the
        // earlier Events in place. Writing null clears it.
        return Write(v, [&](IUnknown* sink) { Devices().Events = AsEventsSink(sink); }, {"RemitraEvents", kNameOnly});
    }

    // The current device
    STDMETHODIMP get_ResponseTimeout(LONG* v) override { return Read(v, &DS::ResponseTimeout); }
    STDMETHODIMP put_ResponseTimeout(LONG v) override { return Write(v, &D::SetResponseTimeout, "ResponseTimeout"); }
    STDMETHODIMP get_PathDB(BSTR* v) override { return Read(v, &DS::PathDB); }
    STDMETHODIMP put_PathDB(BSTR v) override { return Write(v, &D::SetPathDB, "PathDB"); }
    STDMETHODIMP get_PathAC(BSTR* v) override { return Read(v, &DS::PathAC); }
    STDMETHODIMP put_PathAC(BSTR v) override { return Write(v, &D::SetPathAC, "PathAC"); }
    STDMETHODIMP get_Protocol(LONG* v) override { return Read(v, &DS::Protocol); }
    // Read from the device's settings but written through the device list, unlike the neighbouring
    // settings, which are set on the device. A setter on the device alone would bypass what the
    // list does on a change of protocol.
    STDMETHODIMP put_Protocol(LONG v) override { return Write(v, &L::SetProtocol, "Protocol"); }
    STDMETHODIMP get_SlipFooter(BSTR* v) override { return Read(v, &DS::SlipFooter); }
    // The slip texts, this one and SlipHeader, are passed without a log name; the other settings
    // of the device have one.
    STDMETHODIMP put_SlipFooter(BSTR v) override { return Write(v, &D::SetSlipFooter); }
    STDMETHODIMP get_EnableKeyboardCardEntry(VARIANT_BOOL* v) override { return Read(v, &DS::EnableKeyboardCardEntry); }
    STDMETHODIMP put_EnableKeyboardCardEntry(VARIANT_BOOL v) override {
        return Write(v, &D::SetEnableKeyboardCardEntry, "EnableKeyboardCardEntry");
    }
    STDMETHODIMP get_EnablePINIdentif(VARIANT_BOOL* v) override { return Read(v, &DS::EnablePINIdentif); }
    STDMETHODIMP put_EnablePINIdentif(VARIANT_BOOL v) override {
        return Write(v, &D::SetEnablePINIdentif, "EnablePINIdentif");
    }
    STDMETHODIMP get_DataTracksFormat(BSTR* v) override { return Read(v, &DS::DataTracksFormat); }
    STDMETHODIMP put_DataTracksFormat(BSTR v) override { return Write(v, &D::SetDataTracksFormat, "DataTracksFormat"); }
    STDMETHODIMP get_EnableSignIdentif(VARIANT_BOOL* v) override { return Read(v, &DS::EnableSignIdentif); }
    STDMETHODIMP put_EnableSignIdentif(VARIANT_BOOL v) override {
        return Write(v, &D::SetEnableSignIdentif, "EnableSignIdentif");
    }
    STDMETHODIMP get_CurrentDeviceName(BSTR* v) override { return Read(v, &L::CurrentName); }
    // The name is read through the list but set on the device, the reverse of the split that
    // Protocol has.
    STDMETHODIMP put_CurrentDeviceName(BSTR v) override { return Write(v, &D::SetDeviceName, "CurrentDeviceName"); }
    STDMETHODIMP get_SlipHeader(BSTR* v) override { return Read(v, &DS::SlipHeader); }
    STDMETHODIMP put_SlipHeader(BSTR v) override { return Write(v, &D::SetSlipHeader); }
    STDMETHODIMP get_CurrentDeviceID(ULONG* v) override { return Read(v, &D::CurrentDeviceID); }
    STDMETHODIMP put_CurrentDeviceID(ULONG v) override {
        return WriteUnguarded(v, &D::SetCurrentDeviceID, "CurrentDeviceID");
    }
    STDMETHODIMP get_OverrideTerminalNumber(VARIANT_BOOL* v) override { return Read(v, &DS::OverrideTerminalNumber); }
    STDMETHODIMP put_OverrideTerminalNumber(VARIANT_BOOL v) override {
        return Write(v, &D::SetOverrideTerminalNumber, "OverrideTerminalNumber");
    }
    STDMETHODIMP get_IntTerminalNumber(BSTR* v) override { return Read(v, &DS::IntTerminalNumber); }
    STDMETHODIMP put_IntTerminalNumber(BSTR v) override {
        return Write(v, &D::SetIntTerminalNumber, "IntTerminalNumber");
    }

    // Its transaction and its reports
    STDMETHODIMP get_AuthorizationType(LONG* v) override { return Read(v, &M::AuthorizationType); }
    // One member serves both directions, so the value is stored as it comes, with no setter in
    // between. A property whose write has more to do names a Set function instead, as Sum does.
    STDMETHODIMP put_AuthorizationType(LONG v) override { return Write(v, &M::AuthorizationType, "AuthorizationType"); }
    STDMETHODIMP get_CardNumber(BSTR* v) override { return Read(v, &M::GetCardNumber); }
    // The card's number, expiry date and tracks are written without a log name. Keep it so: a name
    // added here, as for Sum, would bring the write of card data into the log.
    STDMETHODIMP put_CardNumber(BSTR v) override { return Write(v, &M::SetCardNumber); }
    STDMETHODIMP get_CardExpDate(BSTR* v) override { return Read(v, FixedExpDate); }
    // The date does reach the transaction, although a read of the property answers with
    // FixedExpDate. A client therefore cannot check its write by reading the value back.
    STDMETHODIMP put_CardExpDate(BSTR v) override { return Write(v, &M::SetCardExpDate); }
    STDMETHODIMP get_DataTracks(BSTR* v) override { return Read(v, &M::DataTracks); }
    STDMETHODIMP put_DataTracks(BSTR v) override { return Write(v, &M::SetDataTracks); }
    STDMETHODIMP get_Sum(double* v) override { return Read(v, &M::Sum); }
    STDMETHODIMP put_Sum(double v) override { return Write(v, &M::SetSum, "Sum"); }
    STDMETHODIMP get_TransDate(BSTR* v) override { return Read(v, &M::TransDate); }
    STDMETHODIMP get_TransTime(BSTR* v) override { return Read(v, &M::TransTime); }
    STDMETHODIMP get_TransType(LONG* v) override { return Read(v, &M::TransType); }
    STDMETHODIMP get_TransID(LONG* v) override { return Read(v, &M::TransID); }
    STDMETHODIMP get_AuthCode(BSTR* v) override { return Read(v, &M::AuthCode); }
    STDMETHODIMP get_CardType(BSTR* v) override { return Read(v, &M::CardType); }
    STDMETHODIMP get_TerminalNumber(LONG* v) override { return Read(v, &M::TerminalNumber); }
    STDMETHODIMP put_TerminalNumber(LONG v) override { return Write(v, &M::SetTerminalNumber, "TerminalNumber"); }
    STDMETHODIMP get_TerminalID(BSTR* v) override { return Read(v, &M::TerminalID); }
    STDMETHODIMP get_MerchNumber(BSTR* v) override { return Read(v, &M::MerchNumber); }
    STDMETHODIMP get_MsgNumber(LONG* v) override { return Read(v, &M::MsgNumber); }
    STDMETHODIMP get_DataTrack2(BSTR* v) override { return Read(v, &M::DataTrack2); }
    // The second track on its own follows the rule of CardNumber and DataTracks: no log name.
    STDMETHODIMP put_DataTrack2(BSTR v) override { return Write(v, &M::SetDataTrack2); }
    STDMETHODIMP get_ResponseCode(BSTR* v) override { return Read(v, &M::ResponseCode); }
    STDMETHODIMP get_MessageType(BSTR* v) override { return Read(v, &M::MessageType); }
    STDMETHODIMP get_MerchEngName(BSTR* v) override { return Read(v, &M::MerchEngName); }
    STDMETHODIMP get_MerchCategoryCode(BSTR* v) override { return Read(v, &M::MerchCategoryCode); }
    STDMETHODIMP get_ReferenceNumber(BSTR* v) override { return Read(v, &M::ReferenceNumber); }
    STDMETHODIMP put_ReferenceNumber(BSTR v) override { return Write(v, &M::SetReferenceNumber, "ReferenceNumber"); }
    STDMETHODIMP get_SlipNumber(LONG* v) override { return Read(v, &M::SlipNumber); }
    STDMETHODIMP put_SlipNumber(LONG v) override { return Write(v, &M::SetSlipNumber, "SlipNumber"); }
    STDMETHODIMP get_ReportType(LONG* v) override { return Read(v, &M::ReportType); }
    STDMETHODIMP put_ReportType(LONG v) override { return Write(v, &M::SetReportType, "ReportType"); }
    STDMETHODIMP get_RepTransDate(BSTR* v) override { return Read(v, &M::RepTransDate); }
    // The Rep properties from here on have members of their own beside the transaction's:
    // RepSlipNumber and SlipNumber, for example, are two fields. They are written without log
    // names, and several of them carry card data, so a new one should follow suit.
    STDMETHODIMP put_RepTransDate(BSTR v) override { return Write(v, &M::SetRepTransDate); }
    STDMETHODIMP get_RepTransTime(BSTR* v) override { return Read(v, &M::RepTransTime); }
    STDMETHODIMP put_RepTransTime(BSTR v) override { return Write(v, &M::SetRepTransTime); }
    STDMETHODIMP get_RepTransType(LONG* v) override { return Read(v, &M::RepTransType); }
    STDMETHODIMP put_RepTransType(LONG v) override { return Write(v, &M::RepTransType); }
    STDMETHODIMP get_RepSlipNumber(LONG* v) override { return Read(v, &M::RepSlipNumber); }
    STDMETHODIMP put_RepSlipNumber(LONG v) override { return Write(v, &M::RepSlipNumber); }
    STDMETHODIMP get_RepCardNumber(BSTR* v) override { return Read(v, &M::RepCardNumber); }
    STDMETHODIMP put_RepCardNumber(BSTR v) override { return Write(v, &M::SetRepCardNumber); }
    // Unlike CardExpDate, this reads from the transaction object, not from a fixed date.
    STDMETHODIMP get_RepCardExpDate(BSTR* v) override { return Read(v, &M::RepCardExpDate); }
    STDMETHODIMP put_RepCardExpDate(BSTR v) override { return Write(v, &M::SetRepCardExpDate); }
    STDMETHODIMP get_RepSum(double* v) override { return Read(v, &M::RepSum); }
    STDMETHODIMP put_RepSum(double v) override { return Write(v, &M::SetRepSum); }
    STDMETHODIMP get_RepTerminalID(BSTR* v) override { return Read(v, &M::RepTerminalID); }
    STDMETHODIMP put_RepTerminalID(BSTR v) override { return Write(v, &M::RepTerminalID); }
    STDMETHODIMP get_RepResponseCode(BSTR* v) override { return Read(v, &M::RepResponseCode); }
    STDMETHODIMP put_RepResponseCode(BSTR v) override { return Write(v, &M::SetRepResponseCode); }
    STDMETHODIMP get_RepAuthCode(BSTR* v) override { return Read(v, &M::RepAuthCode); }
    STDMETHODIMP put_RepAuthCode(BSTR v) override { return Write(v, &M::RepAuthCode); }
    STDMETHODIMP get_RepReferenceNumber(BSTR* v) override { return Read(v, &M::RepReferenceNumber); }
    STDMETHODIMP put_RepReferenceNumber(BSTR v) override { return Write(v, &M::SetRepReferenceNumber); }
    STDMETHODIMP get_RepMsgNumber(LONG* v) override { return Read(v, &M::RepMsgNumber); }
    STDMETHODIMP put_RepMsgNumber(LONG v) override { return Write(v, &M::RepMsgNumber); }
    STDMETHODIMP get_OperationType(LONG* v) override { return Read(v, &M::OperationType); }
    STDMETHODIMP put_OperationType(LONG v) override {
        // Logged in the dated form, as CharLineLength is; the other writes do not use it.
        return Write(v, &M::SetOperationType, {"OperationType", kDated});
    }
    STDMETHODIMP get_RepOperationType(LONG* v) override { return Read(v, &M::RepOperationType); }
    STDMETHODIMP put_RepOperationType(LONG v) override { return Write(v, &M::SetRepOperationType); }
    // The Need properties have no put: a client can ask what the operation requires but cannot
    // override the answer.
    STDMETHODIMP get_NeedReferenceNumber(VARIANT_BOOL* v) override { return Read(v, &M::NeedReferenceNumber); }
    STDMETHODIMP get_NeedKeyboardEntryDataTracks(VARIANT_BOOL* v) override {
        return Read(v, &M::NeedKeyboardEntryDataTracks);
    }
    STDMETHODIMP get_NeedReaderEntryDataTracks(VARIANT_BOOL* v) override {
        return Read(v, &M::NeedReaderEntryDataTracks);
    }
    STDMETHODIMP get_ECRReceiptNumber(LONG* v) override { return Read(v, &M::ECRReceiptNumber); }
    STDMETHODIMP put_ECRReceiptNumber(LONG v) override { return Write(v, &M::SetECRReceiptNumber, "ECRReceiptNumber"); }
    STDMETHODIMP get_ECRSessionNumber(LONG* v) override { return Read(v, &M::ECRSessionNumber); }
    STDMETHODIMP put_ECRSessionNumber(LONG v) override { return Write(v, &M::SetECRSessionNumber, "ECRSessionNumber"); }
    STDMETHODIMP get_Discount(double* v) override { return Read(v, &M::Discount); }
    STDMETHODIMP get_Bonus(double* v) override { return Read(v, &M::Bonus); }
    STDMETHODIMP get_Currency(BSTR* v) override { return Read(v, &M::Currency); }
    STDMETHODIMP put_Currency(BSTR v) override { return Write(v, &M::SetCurrency, "Currency"); }
    STDMETHODIMP get_Account(BSTR* v) override { return Read(v, &M::Account); }
    STDMETHODIMP put_Account(BSTR v) override {
        // An account may turn out to be a card number, depending on the protocol, so the log form
        // is worked out anew for each write. That happens before Write is entered and so outside
        // anything it guards, which is why CardFieldLog has to cope with an empty device list by
        // itself.
        return Write(v, &M::SetAccount, {"Account", CardFieldLog(&M::TCardFields::Account)});
    }
    STDMETHODIMP get_AuthState(LONG* v) override { return Read(v, &M::GetAuthState); }
    STDMETHODIMP get_NeedAccount(VARIANT_BOOL* v) override { return Read(v, &M::NeedAccount); }
    STDMETHODIMP get_Mask(BSTR* v) override { return Read(v, &M::Mask); }
    STDMETHODIMP get_Cashier(BSTR* v) override { return Read(v, &M::Cashier); }
    STDMETHODIMP put_Cashier(BSTR v) override { return Write(v, &M::Cashier, "Cashier"); }
    STDMETHODIMP get_ServiceOperator(BSTR* v) override { return Read(v, &M::ServiceOperator); }
    STDMETHODIMP get_Commission(double* v) override { return Read(v, &M::Commission); }
    STDMETHODIMP put_Commission(double v) override { return Write(v, &M::Commission, "Commission"); }
    STDMETHODIMP get_SumWareCode(BSTR* v) override { return Read(v, &M::SumWareCode); }
    STDMETHODIMP get_CommissionWareCode(BSTR* v) override { return Read(v, &M::CommissionWareCode); }
    STDMETHODIMP get_Barcode(BSTR* v) override { return Read(v, &M::Barcode); }
    STDMETHODIMP put_Barcode(BSTR v) override {
        // Decided as for Account, but by the protocol's flag for the barcode: one of the two can
        // be masked while the other is logged in full.
        return Write(v, &M::SetBarcode, {"Barcode", CardFieldLog(&M::TCardFields::Barcode)});
    }
    STDMETHODIMP get_NeedBarcode(VARIANT_BOOL* v) override { return Read(v, &M::NeedBarcode); }
    STDMETHODIMP get_NeedSumm(VARIANT_BOOL* v) override { return Read(v, &M::NeedSumm); }
    STDMETHODIMP get_BonusCard(BSTR* v) override { return Read(v, &M::BonusCard); }
    // Masked whatever the protocol, with no flag to consult, because a swiped card can arrive
    // here. ServicePayID is treated alike.
    STDMETHODIMP put_BonusCard(BSTR v) override { return Write(v, &M::BonusCard, {"BonusCard", kMasked}); }
    STDMETHODIMP get_NeedBonusCard(VARIANT_BOOL* v) override { return Read(v, &M::NeedBonusCard); }
    STDMETHODIMP get_WaresData(BSTR* v) override { return Read(v, &M::WaresData); }
    STDMETHODIMP put_WaresData(BSTR v) override { return Write(v, &M::WaresData, "WaresData"); }
    STDMETHODIMP get_PaymentsData(BSTR* v) override { return Read(v, &M::PaymentsData); }
    STDMETHODIMP put_PaymentsData(BSTR v) override {
        // Payments have a log form of their own, so this text is not logged like WaresData, which
        // is passed by name alone.
        return Write(v, &M::PaymentsData, {"PaymentsData", TWriteLog::Payments});
    }
    STDMETHODIMP get_NeedWaresData(VARIANT_BOOL* v) override { return Read(v, &M::NeedWaresData); }
    STDMETHODIMP get_NeedPaymentsData(VARIANT_BOOL* v) override { return Read(v, &M::NeedPaymentsData); }
    STDMETHODIMP get_RepBarcode(BSTR* v) override { return Read(v, &M::RepBarcode); }
    STDMETHODIMP put_RepBarcode(BSTR v) override { return Write(v, &M::RepBarcode); }
    STDMETHODIMP get_RepAccount(BSTR* v) override { return Read(v, &M::RepAccount); }
    STDMETHODIMP put_RepAccount(BSTR v) override { return Write(v, &M::RepAccount); }
    STDMETHODIMP get_RepCommission(double* v) override { return Read(v, &M::RepCommission); }
    STDMETHODIMP put_RepCommission(double v) override { return Write(v, &M::RepCommission); }
    STDMETHODIMP get_NeedCommitPayment(VARIANT_BOOL* v) override { return Read(v, &M::NeedCommitPayment); }
    STDMETHODIMP get_ServicePayID(BSTR* v) override { return Read(v, &M::ServicePayID); }
    STDMETHODIMP put_ServicePayID(BSTR v) override { return Write(v, &M::ServicePayID, {"ServicePayID", kMasked}); }
    STDMETHODIMP get_NeedServicePayID(VARIANT_BOOL* v) override { return Read(v, &M::NeedServicePayID); }
    STDMETHODIMP get_BonusProtocol(LONG* v) override { return Read(v, &M::GetBonusProtocol); }
    STDMETHODIMP get_BonusAsDiscount(BSTR* v) override { return Read(v, &M::BonusAsDiscount); }
    STDMETHODIMP put_BonusAsDiscount(BSTR v) override { return Write(v, &M::BonusAsDiscount, "BonusAsDiscount"); }
    STDMETHODIMP get_UserIdentif(LONG* v) override { return Read(v, &M::UserIdentif); }
    STDMETHODIMP put_UserIdentif(LONG v) override { return Write(v, &M::UserIdentif, "UserIdentif"); }
    STDMETHODIMP get_ChequePrint(VARIANT_BOOL* v) override { return Read(v, &M::ChequePrint); }
    STDMETHODIMP put_ChequePrint(VARIANT_BOOL v) override { return Write(v, &M::ChequePrint, "ChequePrint"); }
    STDMETHODIMP get_ChequeCharLength(LONG* v) override { return Read(v, &M::ChequeCharLength); }
    STDMETHODIMP put_ChequeCharLength(LONG v) override { return Write(v, &M::ChequeCharLength, "ChequeCharLength"); }
    STDMETHODIMP get_NeedChequePrint(VARIANT_BOOL* v) override { return Read(v, &M::NeedChequePrint); }
    STDMETHODIMP get_AdditionalText(BSTR* v) override { return Read(v, &M::AdditionalText); }
    STDMETHODIMP put_AdditionalText(BSTR v) override { return Write(v, &M::AdditionalText, "AdditionalText"); }
    // Handed out as a VARIANT, the only property here of that type, and there is no put for it.
    STDMETHODIMP get_DServDLL(VARIANT* v) override { return Read(v, &M::GetDServDLL); }

    // Its slip
    STDMETHODIMP get_Text(BSTR* v) override { return Read(v, &S::Get_Text); }
    STDMETHODIMP get_CharLineLength(LONG* v) override { return Read(v, &S::CharLineLength); }
    STDMETHODIMP put_CharLineLength(LONG v) override {
        return Write(v, &S::SetCharLineLength, {"CharLineLength", kDated});
    }
    STDMETHODIMP get_TextCount(LONG* v) override {
        return Read(v, [&] { return Methods().Slip.Count(); });
    }
    STDMETHODIMP get_TextIndex(LONG* v) override { return Read(v, &S::TextIndex); }
    // The only put that goes through WriteDuringCalls; with plain Write the index would fall under
    // the same rule as the other properties. It has no log name, so stepping through a slip does
    // not fill the log.
    STDMETHODIMP put_TextIndex(LONG v) override { return WriteDuringCalls(v, &S::SetTextIndex); }
    STDMETHODIMP get_TextStr(BSTR* v) override {
        return Read(v, [&] { return SlipText(); });
    }

    // Methods
    STDMETHODIMP ShowProperties(LONG* code) override {
        // The frame's settings page receives this same object and talks to it through IDispatch
        // while ShowProperties has not yet returned. The last argument lends the driver to that
        // page; without it those nested calls would be treated like any others made during a call.
        return Call(
            code, [&] { ShowPropertyFrame(); }, "ShowProperties", kNoBox, TDriverHold::TLends::ToSettingsPage);
    }
    STDMETHODIMP ResetState(LONG* code) override { return Call(code, &M::ResetState, "ResetState", kNoBox); }
    STDMETHODIMP BeginReport(LONG* code) override { return Call(code, &M::BeginReport, "BeginReport", kBox); }
    STDMETHODIMP ShowPropertiesProtocol(LONG* code) override {
        return Call(code, &M::ShowPropertiesProtocol, "ShowPropertiesProtocol", kNoBox);
    }
    STDMETHODIMP EndReport(LONG* code) override { return Call(code, &M::EndReport, "EndReport", kBox); }
    STDMETHODIMP AddToReport(LONG* code) override { return Call(code, &M::AddToReport, "AddToReport", kBox); }
    STDMETHODIMP OnLineAuthorization(LONG* code) override {
        // The COM name and the member differ: the operation itself is RunOperation. This method
        // and PrepareOnLineAuthorization are the two that go through CallTimed; the rest use Call.
        return CallTimed(code, &M::RunOperation, "OnLineAuthorization", kBox);
    }
    STDMETHODIMP PrepareOnLineAuthorization(LONG* code) override {
        // Unlike OnLineAuthorization, the preparation asks for no error box, so a client has to
        // look at the code it gets back.
        return CallTimed(code, &M::PrepareOnLineAuthorization, "PrepareOnLineAuthorization", kNoBox);
    }
    STDMETHODIMP AddDevice(LONG* code) override { return Call(code, &L::AddDevice, "AddDevice", kBox); }
    STDMETHODIMP DeleteDevice(LONG* code) override { return Call(code, &L::DeleteDevice, "DeleteDevice", kBox); }
    STDMETHODIMP SaveDevicesSettings(LONG* code) override {
        // A lambda, because SaveToReg takes an argument and a bare member pointer could not supply
        // it. LoadFromReg below needs none and is passed directly.
        return Call(
            code, [&] { Devices().SaveToReg(true); }, "SaveDevicesSettings", kBox);
    }
    STDMETHODIMP LoadDevicesSettings(LONG* code) override {
        return Call(code, &L::LoadFromReg, "LoadDevicesSettings", kBox);
    }
    STDMETHODIMP ShowPropertiesOperators(LONG* code) override {
        return Call(code, &M::ShowPropertiesOperators, "ShowPropertiesOperators", kNoBox);
    }
    STDMETHODIMP ServiceMenu(LONG* code) override { return Call(code, &M::ServiceMenu, "ServiceMenu", kBox); }

private:
    // With no devices there is nothing for the page to edit, so the error is thrown before a frame
    // opens. Being an override, the check also holds when the base class itself asks for the
    // frame, not only for ShowProperties.
    void ShowPropertyFrame() override {
        if (Devices().Count() == 0) throw EErrorDrv(kResultNoDevice);
        TActiveXControl::ShowPropertyFrame();
    }

    // A field in which the protocol takes a card is masked in the log.
    TWriteLog::TForm CardFieldLog(bool M::TCardFields::*field) const {
        // The order matters: the count is tested first, so Methods() is not reached when the list
        // is empty. With no device the result is the plain value form; with a device whose
        // protocol sets the chosen flag it is the masked one. The member pointer lets one function
        // serve both Account and Barcode.
        const bool card = Devices().Count() > 0 && Methods().CardFields().*field;
        return card ? kMasked : TWriteLog::Value;
    }

    std::string SlipText() const {
        LogWriteMode("Methods.Get_TextStr: 0");
        // Copied into a local so that the closing line is logged only once the text has been
        // obtained. If Text() throws, the log shows the first line without the second.
        std::string text = Methods().Slip.Text();
        LogWriteMode("Methods.Get_TextStr complete");
        return text;
    }
};

}  // namespace

// Clients create the object by its ProgID or class ID, so changing either breaks those already
// written. The property page's record has no ProgID, because a frame finds that page by the class
// ID that GetPages returns. The status flag tells a container to show the control at design time
// only, since it has nothing to draw while a program runs.
constinit const TComClass kRemitraClass{
    .ClassID = CLSID_Remitra,
    .Description = kApplicationTitle,
    .Create = CreateInstanceOf<TRemitra>,
    .ProgID = "AddIn.Remitra",
    .ToolboxBitmapID = 1,
    .MiscStatus = OLEMISC_INVISIBLEATRUNTIME,
};
