#include "ActiveX/ImpeksProtocol/untImpeksdll.h"

#include <ocidl.h>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untOleObject.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/ComServer.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kCancelled = 102;
constexpr DISPID kProgressEvent = 1;
constexpr DISPID kCompletionEvent = 2;
constexpr size_t kLeastTrack = 16;

bool IsAmex(const std::string& track) {
    return track.starts_with("34") || track.starts_with("37");
}

}  // namespace

// Takes the object's events. Nothing that happens in a handler goes back through COM.
class TPOSLinkSink : public TImplements<TComObject, IDispatch> {
public:
    TPOSLinkSink(std::function<void(std::string)> onProgress, std::function<void()> onCompleted)
        : onProgress_(std::move(onProgress)), onCompleted_(std::move(onCompleted)) {}

    // The object lets go of its sink when it is released, whatever the driver does.
    void Detach() {
        onProgress_ = {};
        onCompleted_ = {};
    }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        return ComReturn(count, [] { return 0u; });
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        try {
            if (member == kProgressEvent && onProgress_ && arguments && arguments->cArgs == 1) {
                onProgress_(TVariant(arguments->rgvarg[0]).AsString());
            }
            if (member == kCompletionEvent && onCompleted_) onCompleted_();
        } catch (const std::exception& failure) {
            LogWriteMode(failure.what());
        }
        return S_OK;
    }

protected:
    IUnknown* FindInterface(REFIID id) override {
        if (id == DIID_IPOSLinkEvents) return static_cast<IDispatch*>(this);
        return TImplements::FindInterface(id);
    }

private:
    std::function<void(std::string)> onProgress_;
    std::function<void()> onCompleted_;
};

TImpeksdll::TImpeksdll() = default;

TImpeksdll::~TImpeksdll() {
    Disconnect();
}

void TImpeksdll::Connect() {
    if (link_) return;
    try {
        link_.Object = CreateComObject(CLSID_POSLink, IID_IPOSLink, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER);
        sink_ = CreateComObject<TPOSLinkSink>(
            [this](const std::string& text) {
                if (window_) window_->SetMessage(text);
            },
            [this] { Completed(); });
        const auto container = QueryAs<IConnectionPointContainer>(link_.Object.Get(), IID_IConnectionPointContainer);
        if (!container) throw EOleSysError("Объект не сообщает о своих событиях", E_NOINTERFACE);
        TComPtr<IConnectionPoint> point;
        OleCheck(container->FindConnectionPoint(DIID_IPOSLinkEvents, point.Put()));
        OleCheck(point->Advise(static_cast<IDispatch*>(sink_.Get()), &cookie_));
        CheckStarted(link_.Initialize());
    } catch (const EErrorDrv&) {
        Disconnect();
        throw;
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
        Disconnect();
        throw EErrorDrv(kResultLibraryError, {.Extra = " (не удалось загрузить библиотеку по работе с ИМПЭКСБАНК)"});
    }
}

void TImpeksdll::Disconnect() noexcept {
    if (sink_) sink_->Detach();
    if (cookie_ && link_) {
        try {
            const auto container =
                QueryAs<IConnectionPointContainer>(link_.Object.Get(), IID_IConnectionPointContainer);
            TComPtr<IConnectionPoint> point;
            if (container && SUCCEEDED(container->FindConnectionPoint(DIID_IPOSLinkEvents, point.Put()))) {
                point->Unadvise(cookie_);
            }
        } catch (const std::exception& failure) {
            LogWriteMode(failure.what());
        }
    }
    cookie_ = 0;
    sink_.Reset();
    link_.Object.Reset();
}

void TImpeksdll::AbortAndFinish() const {
    link_.AbortRequest();
    link_.Finish();
}

void TImpeksdll::CheckStarted(VARIANT_BOOL result) const {
    if (result == VARIANT_TRUE) return;
    const std::string message = link_.ResultMessage();
    if (link_.IsBusy()) AbortAndFinish();
    throw EErrorDrv(kResultBadDeviceData, {.Description = "Метод вернул: " + std::to_string(result),
                                           .Extra = message.empty() ? "" : InParentheses(message),
                                           .Flags = kErrorPrintSlip});
}

void TImpeksdll::Completed() noexcept {
    try {
        completion_.Result = link_.ResultCode();
        completion_.ResultText1 = link_.ResultText1();
        completion_.ResponseCode = link_.ResponseCode();
        completion_.ResultMessage = link_.ResultMessage();
        completion_.ReferenceNumber = link_.ReferenceNumber();
        completion_.AuthCode = link_.AuthCode();
        completion_.CardTypeCode = link_.CardTypeCode();
        completion_.AmexTerminalId = link_.AmexTerminalId();
        link_.Finish();
        outcome_ = link_.IsBusy()            ? TOutcome::StillBusy
                   : completion_.Result != 0 ? TOutcome::Refused
                                             : TOutcome::Completed;
    } catch (...) {
        failure_ = std::current_exception();
        outcome_ = TOutcome::Completed;
    }
    if (window_) window_->SetModalResult(IDOK);
}

bool TImpeksdll::WaitCompletion(const std::string& message) {
    // The object may complete inside the start call, or while COM delivers calls during the check below.
    if (outcome_ == TOutcome::None && !link_.IsBusy() && !Answered()) {
        link_.AbortRequest();
        throw EErrorDrv(kResultBadDeviceData);
    }
    bool cancelled = false;
    if (outcome_ == TOutcome::None) {
        TKmxWaitForm window(TCommonAVI::FindFile, "Отмена", [this, &cancelled] {
            cancelled = true;
            AbortAndFinish();
            if (window_) window_->SetModalResult(kCancelled);
        });
        window.SetMessage(message);
        window_ = &window;
        const ScopeExit gone([this] { window_ = nullptr; });
        window.ShowModal();
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    switch (outcome_) {
        case TOutcome::Completed: return true;
        case TOutcome::Refused: return false;
        case TOutcome::StillBusy: throw EErrorDrv(kResultLibraryError);
        case TOutcome::None: break;
    }
    if (cancelled) throw EErrorDrv(kResultInterrupted);
    if (link_.IsBusy()) AbortAndFinish();
    throw EErrorDrv(kResultBadDeviceData);
}

bool TImpeksdll::OpenDayIfClosed() {
    if (link_.IsDayOpen()) return true;
    outcome_ = TOutcome::None;
    CheckStarted(link_.OpenDay());
    return WaitCompletion("Открытие операционного дня");
}

TImpeksAnswer TImpeksdll::DoOperation(TTransType transType, const std::string& track2, const std::string& cardNumber,
                                      double amount, const std::string& currency) {
    completion_ = {};
    const auto answer = [this](const std::string& terminalId) {
        return TImpeksAnswer{completion_.ResponseCode, completion_.ReferenceNumber, completion_.AuthCode,
                             completion_.CardTypeCode, terminalId};
    };
    Connect();
    if (!OpenDayIfClosed()) return answer({});

    const bool amex = transType != TTransType::Void && IsAmex(track2);
    if (transType != TTransType::Void) {
        const std::string question = "Номер карты: " + cardNumber +
                                     "\r\n\r\nСравните номер карты, выдавленный на самой карте, с номером, считанным "
                                     "с магнитной полосы.\r\nНомера совпадают?";
        if (ShowMessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES) throw EErrorDrv(kResultInterrupted);
        if (track2.size() < kLeastTrack) throw EErrorDrvProperty(kResultBadTrack2);
    }
    if (link_.IsBusy()) link_.AbortRequest();

    const std::string track = ";" + track2 + "?";
    const std::string kopecks = ZeroPadLeft(std::to_string(ToKopecks(amount)), 2);
    outcome_ = TOutcome::None;
    switch (transType) {
        case TTransType::Sale:
            amex ? link_.AmexPurchase(track, kopecks, currency) : link_.Purchase(track, kopecks, currency);
            break;
        case TTransType::Refund:
            amex ? link_.AmexRefund(track, kopecks, currency) : link_.Refund(track, kopecks, currency);
            break;
        case TTransType::Void: link_.VoidLast(); break;
        default: throw EErrorDrv(kResultBadValue);
    }
    // A refusal is judged by the caller, which shows its texts too.
    WaitCompletion("Производится авторизация...");
    return answer(amex ? completion_.AmexTerminalId : link_.TerminalIdText());
}

std::string TImpeksdll::CloseDay() {
    completion_ = {};
    Connect();
    if (!link_.IsDayOpen()) throw EErrorDrv(kResultWrongSequence, {.Description = "Операционный день закрыт"});
    outcome_ = TOutcome::None;
    CheckStarted(link_.CloseDay());
    WaitCompletion("Закрытие операционного дня");
    return completion_.ResultMessage;
}
