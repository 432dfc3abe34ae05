#include "ActiveX/methods/untMethods.h"

#include "ActiveX/base/fmuProtocolPropCustom.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/pinpad/fmuInputPINBlock.h"
#include "ActiveX/pinpad/untPINPadParams.h"
#include "ActiveX/pinpad/untPINPadVeryFone1000.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxRegistry.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxSelectString.h"

namespace {

void ForEachCounter(auto& counters, auto visit) {
    visit("SlipNumberSale", counters.Sale);
    visit("SlipNumberRefund", counters.Refund);
    visit("SlipNumberVoid", counters.Void);
    visit("SlipNumberCardWithdraw", counters.CardWithdraw);
    visit("SlipNumberTotal", counters.Total);
}

TSelectItem Item(std::string text, TAuthorizationType type) {
    return {std::move(text), static_cast<int>(type)};
}

TAuthorizationType Choose(const std::vector<TSelectItem>& items, std::string_view caption) {
    constexpr int kNoItem = -1;
    const auto id = items.size() == 1 ? items.front().Id : SelectString(items, caption, false, kNoItem);
    if (!id) throw EErrorDrv(kResultInterrupted);
    return static_cast<TAuthorizationType>(*id);
}

}  // namespace

std::string DeviceKey(unsigned deviceNumber) {
    return Format("%s\\Device%u", kDriverKey, deviceNumber);
}

TMethods::TMethods(int deviceNumber) : settingsKeyNumber_(IsDeviceModeForHost() ? deviceNumber : 0) {}

void TMethods::CheckNoOperation() const {
    if (running_) throw EErrorDrv(kResultWrongSequence);
}

void TMethods::PrepareOnLineAuthorization() {
    // Should this preparation fail, an earlier one must not stand in for it with another operation's transaction type.
    AuthState = TAuthState::Idle;
    preparedOperation_ = OperationType;
    ForgetEarlierAnswer();
    FillFromSettings();
    if (!SettingsApplied) {
        ApplySettings();
        // Until a setting changes again: some protocols register with their system or pause as they apply.
        SettingsApplied = true;
    }
    NeedSumm = true;
    NeedBonusCard = NeedWaresData = NeedPaymentsData = false;
    ClearBonusCard();
}

void TMethods::RunOperation() {
    // The host's timers run while an operation waits, and a second call from one of them would pay twice.
    CheckNoOperation();
    running_ = true;
    const ScopeExit done([this] { running_ = false; });

    if (AuthState == TAuthState::Idle) throw EErrorDrv(kResultNotPrepared);
    // What the host writes counts for one operation. A call refused before the exchange (a track that cannot be split,
    // a missing reference) leaves the operation prepared, and the call that the host makes again finds what it wrote
    // as it was. The second call of a payment in two calls is the same operation as its first, and finds the first
    // call's inputs as they were; a host that prepares another operation instead writes that one's anew.
    bool exchanged = false;
    bool approved = false;
    const ScopeExit ended([&] {
        if (!exchanged) return;
        Written = {};
        if (AuthState != TAuthState::Checked) lastAnswerReference_ = approved ? ReferenceNumber : std::string();
    });
    if (AuthState == TAuthState::Prepared) {
        ForgetUnwrittenInputs();
        CheckInputs();
    }
    if (IsReaderEntry(AuthorizationType)) {
        const TTrack2 track = SplitTrack2(DataTrack2);
        CardNumber = track.CardNumber;
        CardExpDate = track.ExpDate;
    }

    ScopeExit endPreparedState([this] { ClearAuthState(); });
    exchanged = true;
    try {
        ResetOperation();
        DoOnLineAuthorization();
        CreateSlip(kResultOk);
        approved = true;
        endPreparedState.Dismiss();
    } catch (const EErrorDrv& error) {
        if (!(error.Flags & kErrorPrintSlip)) throw;
        LogWriteMode("CreateSlip...");
        try {
            CreateSlip(error.Code);
        } catch (const std::exception& failure) {
            // The host must hear why the operation failed, not why its slip did.
            LogWriteMode(failure.what());
        }
        throw;
    }
}

void TMethods::ForgetUnwrittenInputs() {
    // Nothing clears the host's inputs after an operation, so one that the host wrote nothing for would go out with
    // the previous customer's card, barcode or account. A cancellation may go by the card of the operation that it
    // cancels; by a reference, only where its protocol takes the last answer's.
    const std::string reference = Written.ReferenceNumber ? ReferenceNumber : UnwrittenReference();
    if (TakesLastAnswerReference() && reference.empty()) throw EErrorDrvProperty(kResultBadReferenceNumber);

    // Emptied through the setters, so that a protocol refuses an input that is missing as it refuses one written
    // empty; these are no writes of the host's.
    const TWritten written = Written;
    const ScopeExit asWritten([&] { Written = written; });
    const bool cancellation = IsCardCancellation(OperationType) && IsCardCancellation(preparedOperation_);
    const bool cardKept = cancellation && !written.CardNumber;
    if (!written.Track && !cancellation) SetDataTracks({});
    if (!cardKept && !written.CardNumber) SetCardNumber({});
    // An expiry is its card's: another card, or none, takes none of an earlier one.
    if (!cardKept && !(written.CardNumber && written.CardExpDate)) CardExpDate = DateToStr({});
    if (!written.Barcode) SetBarcode({});
    if (!written.Account) SetAccount({});
    if (written.ReferenceNumber) return;
    if (reference.empty()) {
        SetReferenceNumber({});
    } else {
        ReferenceNumber = reference;
    }
}

std::string TMethods::UnwrittenReference() const {
    return TakesLastAnswerReference() ? lastAnswerReference_ : std::string();
}

void TMethods::ForgetEarlierAnswer() {
    // Whatever becomes of this operation, the host must read its answer or nothing, never the one before, also where
    // a step of the preparation refuses it. What the protocol fills from its settings comes after this.
    AuthCode.clear();
    ResponseCode.clear();
    CardType.clear();
    TerminalID.clear();
    MerchNumber.clear();
    MerchCategoryCode.clear();
    MerchEngName.clear();
    MessageType.clear();
    TransID = MsgNumber = 0;
    TransDate = DateToStr({});
    TransTime = TimeToStr({});
    AdditionalText.clear();
    Bonus = Discount = 0;
    ServiceOperator.clear();
    Mask.clear();
    SumWareCode.clear();
    CommissionWareCode.clear();
    // The operations that take ServicePayID are given it by the host; any other may answer with one.
    if (OperationType != TOperationType::ConfirmServicePayment) ServicePayID.clear();
    // These are also inputs, but only as the host writes them for this operation.
    if (!Written.SlipNumber) SlipNumber = 0;
    if (!Written.ReferenceNumber) ReferenceNumber = UnwrittenReference();
    // An open report's lines are its own, and the approval's slip went when the report began.
    if (ReportState == TReportState::Closed) Slip.Clear();
}

void TMethods::ResetOperation() {
    if (AuthState == TAuthState::Prepared) {
        StampTransaction();
        Commission = Discount = Bonus = 0;
        AuthCode.clear();
        AdditionalText.clear();
        Slip.Clear();
    }
    NeedSumm = false;
}

void TMethods::StampTransaction() {
    const TDateTime now = Now();
    TransDate = DateToStr(now);
    TransTime = TimeToStr(now);
}

void TMethods::ClearMerchantFields() {
    MerchCategoryCode.clear();
    MerchEngName.clear();
    MessageType.clear();
    ServiceOperator.clear();
}

void TMethods::EndBonusOperation() {
    ClearAuthState();
    ClearMerchantFields();
    TerminalID.clear();
    CardType.clear();
    MerchNumber.clear();
    Commission = 0;
}

void TMethods::BeginReport() {
    throw EErrorDrv(kResultNotSupported);
}

void TMethods::AddToReport() {
    throw EErrorDrv(kResultNotSupported);
}

void TMethods::EndReport() {
    throw EErrorDrv(kResultNotSupported);
}

void TMethods::ServiceMenu() {
    Slip.Clear();
    throw EErrorDrv(kResultNotSupported);
}

void TMethods::ShowPropertiesOperators() {
    throw EErrorDrv(kResultNotSupported);
}

void TMethods::ShowPropertiesProtocol() {
    if (!ProtocolEntry->FormClass) throw EErrorDrv(kResultNotSupported);
    const auto form = ProtocolEntry->FormClass(*Properties);
    PrepareProtocolForm(*form);
    form->ShowModal();
}

void TMethods::ResetState() {
    if (ReportState == TReportState::Open) Slip.Clear();
    ReportState = TReportState::Closed;
}

void TMethods::ApplySettings() {
    NeedSumm = true;
}

std::string TMethods::GetSettingsKey() const {
    return IsDeviceModeForHost() ? DeviceKey(settingsKeyNumber_)
                                 : Format("%s\\System_%u", kDriverKey, settingsKeyNumber_);
}

void TMethods::SetDeviceID(unsigned id) {
    if (id == settingsKeyNumber_) return;
    SaveSlipCounters();
    settingsKeyNumber_ = id;
    LoadSlipCounters();
}

void TMethods::SaveSettings() const {
    Properties->SaveToRegistry(GetSettingsKey());
}

void TMethods::LoadSettings() {
    Properties->LoadFromRegistry(GetSettingsKey());
}

void TMethods::SaveSlipCounters() const {
    try {
        TZulRegistry key;
        if (!key.OpenKeyEx(GetSettingsKey(), true, false)) return;
        ForEachCounter(SlipCounters, [&](const char* name, int value) { key.WriteInteger(name, value); });
    } catch (const std::exception& failure) {
        // This runs after the bank has taken the money, which a slip's number must not turn into a failure.
        LogWriteMode(failure.what());
    }
}

void TMethods::LoadSlipCounters() {
    TRegistry key;
    if (!key.OpenKeyReadOnly(GetSettingsKey())) return;
    ForEachCounter(SlipCounters, [&](const char* name, int& value) { value = RegReadIntegerDef(key, name, 0); });
}

void TMethods::AdvanceSlipCounter(int resultCode, bool countTotal, int maximum) {
    if (int* counter = countTotal ? &SlipCounters.Total : CounterFor(resultCode)) {
        NextCounter(*counter, maximum);
    } else {
        // The number of the operation before is not this one's.
        SlipNumber = 0;
    }
    SaveSlipCounters();
}

void TMethods::NextCounter(int& counter, int maximum) {
    counter = counter > 0 && counter < maximum ? counter + 1 : 1;
    SlipNumber = counter;
}

int* TMethods::CounterFor(int resultCode) {
    if (resultCode == kResultCardWithdrawn) return &SlipCounters.CardWithdraw;
    if (resultCode != kResultOk) return nullptr;
    switch (TransType) {
        case TTransType::Sale: return &SlipCounters.Sale;
        case TTransType::Refund: return &SlipCounters.Refund;
        case TTransType::Void: return &SlipCounters.Void;
        default: return nullptr;
    }
}

void TMethods::CheckState(TReportState required) const {
    if (ReportState != required) throw EErrorDrv(kResultWrongSequence);
}

void TMethods::CheckPathAC() const {
    if (!PathExists(PathAC)) throw EErrorDrvProperty(kResultBadPathAC);
}

void TMethods::CheckPaths() const {
    CheckPathAC();
    if (!PathExists(PathDB)) throw EErrorDrvProperty(kResultBadPathDB);
    // The settings compare their spellings; the archive of one folder under two would hand a request over again.
    if (SameFolder(PathAC, PathDB)) throw EErrorDrvProperty(kResultSamePaths);
}

int TMethods::GetTerminalNumberInRange(int minimum, int maximum) const {
    const int number = StrToInt(GetTerminalNumberText(0));
    if (number < minimum || number > maximum) throw EErrorDrv(kResultBadIntTerminalNumber);
    return number;
}

std::string TMethods::GetTerminalNumberText(int maxLength) const {
    using enum TTerminalNumberMode;
    const TTerminalNumberMode mode = ProtocolEntry->TerminalNumberMode;
    const bool own = mode == Device || (mode == DeviceWhenOverridden && OverrideTerminalNumber);
    std::string number = own ? IntTerminalNumber : std::to_string(TerminalNumber);
    if (maxLength > 0 && std::ssize(number) > maxLength) throw EErrorDrv(kResultBadIntTerminalNumber);
    return number;
}

void TMethods::ChooseCardEntry() {
    std::vector items{Item("Ввод карты ридером", TAuthorizationType::ReaderSignature)};
    if (EnableKeyboardCardEntry) items.push_back(Item("Ввод карты вручную", TAuthorizationType::KeyboardSignature));
    AuthorizationType = Choose(items, "Выберите способ ввода карты");
}

void TMethods::ChooseIdentification(const TPINPadParams& pad) {
    const TCardRule rule = pad.RuleFor(CardNumber);
    PINPadMasterKey = rule.MasterKey;
    PINPadWorkKey = rule.WorkKey;

    using enum TAuthorizationType;
    const bool typed = IsKeyboardEntry(AuthorizationType);
    const TSelectItem pin = Item("Идентификация по ПИН", typed ? KeyboardPIN : ReaderPIN);
    const TSelectItem signature = Item("Идентификация по подписи", typed ? KeyboardSignature : ReaderSignature);
    std::vector<TSelectItem> items;
    if (!rule.Identification) {
        if (EnableSignIdentif) items.push_back(signature);
        if (EnablePINIdentif) items.push_back(pin);
    } else {
        switch (*rule.Identification) {
            case TIdentification::PINOrSignature: items = {pin, signature}; break;
            case TIdentification::PIN: items = {pin}; break;
            case TIdentification::Signature: items = {signature}; break;
        }
    }
    if (items.empty() || (!typed && !IsReaderEntry(AuthorizationType))) {
        throw EErrorDrv(kResultNoAuthorizationMethod, {.Extra = " (Не заданы способы идентификации клиента)"});
    }
    AuthorizationType = Choose(items, "Выберите способ идентификации клиента");
}

std::string TMethods::EnterPINOnPad(const TPINPadParams& settings) {
    ChooseIdentification(settings);
    if (!IsPINIdentification(AuthorizationType)) return {};

    TPINPadVeryFone1000 pad;
    pad.Open(settings.PortNumber, settings.PortSpeed, PINPadMasterKey, settings.IdleMessage);
    TfrmInputPINBlock window([&] { pad.SetCancel(); });
    window.Show();
    ProcessMessages();

    std::array messages{settings.WelcomeMessage1, settings.WelcomeMessage2, settings.WelcomeMessage3};
    for (std::string& message : messages) message = StringReplaceAll(message, "[SUM]", FormatWithDot("%.2f", Sum));
    return pad.GetPINBlock(CardNumber, PINPadWorkKey, messages, TPINPadVeryFone1000::kNoTimeout);
}
