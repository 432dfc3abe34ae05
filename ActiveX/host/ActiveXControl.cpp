/*
 * Presents a window control to an OLE container as an in-place object. The container hands over
 * its client site and activates the object through DoVerb; InPlaceActivate then asks that site for
 * a parent window and creates the control's window in it, and InPlaceDeactivate undoes this, also
 * on Close and on a change of site. The window is visible only while the container reports design
 * mode. The extent, kept in HIMETRIC units, is what gets saved, through a stream or a storage, and
 * a dirty flag tells Close whether saving is due.
 */
#include "ActiveX/host/ActiveXControl.h"

#include <olectl.h>

#include "common/rtl/Exceptions.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

constexpr wchar_t kContentsStream[] = L"Contents";

SIZEL PixelsToHimetric(SIZE pixels) {
    constexpr int kHimetricPerInch = 2540;
    const HDC screen = GetDC(nullptr);
    // A HIMETRIC unit is a hundredth of a millimetre, 2540 to the inch. At 96 pixels to the inch,
    // 48 pixels give 48 * 2540 / 96 = 1270. The two axes have their own resolution.
    const SIZEL size{MulDiv(pixels.cx, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSX)),
                     MulDiv(pixels.cy, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSY))};
    ReleaseDC(nullptr, screen);
    return size;
}

}  // namespace

TActiveXControl::TActiveXControl(const TComClass& comClass)
    : class_(comClass), extent_(PixelsToHimetric(TSmCustomControl::kInitialSize)) {
    // Advise and Close use the holder without a test, so the object must not come into being
    // without one.
    OleCheck(CreateOleAdviseHolder(advisers_.Put()));
}

IUnknown* TActiveXControl::FindInterface(REFIID id) {
    // A derived interface begins with the methods of its base, so a pointer to it can answer a
    // query for the base.
    if (id == IID_IOleWindow) return static_cast<IOleInPlaceObject*>(this);
    if (id == IID_IViewObject) return static_cast<IViewObject2*>(this);
    if (id == IID_IPersist) return static_cast<IPersistStreamInit*>(this);
    return TImplements::FindInterface(id);
}

// Identity

STDMETHODIMP TActiveXControl::GetClassID(CLSID* id) {
    return ComReturn(id, [&] { return class_.ClassID; });
}

STDMETHODIMP TActiveXControl::GetClassInfo(ITypeInfo** info) {
    return ComReturn(info, [&] { return LoadModuleTypeInfo(class_.ClassID).Detach(); });
}

STDMETHODIMP TActiveXControl::GetUserType(DWORD, LPOLESTR* name) {
    return ComReturn(name, [&] {
        const std::wstring text = AnsiToWide(class_.Description);
        // One more character than the text, for the terminating null. The caller frees the copy
        // with CoTaskMemFree.
        return CopyToTaskMemory<wchar_t>({text.c_str(), text.size() + 1});
    });
}

STDMETHODIMP TActiveXControl::GetMiscStatus(DWORD, DWORD* status) {
    return ComReturn(status, [&] { return class_.MiscStatus; });
}

STDMETHODIMP TActiveXControl::GetControlInfo(CONTROLINFO* info) {
    return ComReturn(info, [] { return CONTROLINFO{.cb = sizeof(CONTROLINFO)}; });
}

// The container

STDMETHODIMP TActiveXControl::SetClientSite(IOleClientSite* site) {
    // The in-place site belongs to the old container and has to be told while it is still held.
    // Setting the same site again leaves the control active.
    if (site != clientSite_.Get()) InPlaceDeactivate();
    clientSite_ = site;
    return S_OK;
}

STDMETHODIMP TActiveXControl::GetClientSite(IOleClientSite** site) {
    // The copy adds a reference and Detach hands it to the caller; the member keeps its own.
    return ComReturn(site, [&] { return TComPtr(clientSite_).Detach(); });
}

STDMETHODIMP TActiveXControl::Advise(IAdviseSink* sink, DWORD* connection) {
    return sink && connection ? advisers_->Advise(sink, connection) : E_POINTER;
}

STDMETHODIMP TActiveXControl::Close(DWORD saveOption) {
    // The container may drop its last reference when it is told.
    const TComPtr<IUnknown> self(Identity());
    InPlaceDeactivate();
    // Whatever option is not OLECLOSE_NOSAVE saves a changed control, without asking the user.
    // This comes before SendOnClose, while the container still counts the object as open.
    if (saveOption != OLECLOSE_NOSAVE && dirty_ && clientSite_) clientSite_->SaveObject();
    advisers_->SendOnClose();
    return S_OK;
}

// True only for a clear answer of False to the ambient UserMode. A failed call or a value of
// another type counts as run time, which keeps the window hidden.
bool TActiveXControl::InDesignMode() const {
    const auto ambient = QueryAs<IDispatch>(clientSite_.Get(), IID_IDispatch);
    DISPPARAMS none{};
    TVariant userMode;
    return ambient &&
           SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                     &none, userMode.Put(), nullptr, nullptr)) &&
           userMode.vt == VT_BOOL && !userMode.boolVal;
}

STDMETHODIMP TActiveXControl::OnAmbientPropertyChange(DISPID property) {
    // DISPID_UNKNOWN stands for a change of several properties at once, and UserMode may be among
    // them.
    if (property == DISPID_AMBIENT_USERMODE || property == DISPID_UNKNOWN) UpdateVisibility();
    return S_OK;
}

// Activation

STDMETHODIMP TActiveXControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) {
    return ComGuard([&]() -> HRESULT {
        switch (verb) {
            case OLEIVERB_PRIMARY:
            case OLEIVERB_SHOW:
            case OLEIVERB_INPLACEACTIVATE:
            case OLEIVERB_UIACTIVATE: return InPlaceActivate();
            case OLEIVERB_HIDE: return InPlaceDeactivate();
            case OLEIVERB_PROPERTIES: ShowPropertyFrame(); return S_OK;
        }
        // Negative numbers are OLE's own verbs, and those not handled above are refused. A
        // positive one, such as 7, goes on to the activation below.
        if (verb < 0) return E_NOTIMPL;
        // OLE asks that a verb of which the object knows nothing be taken for the primary one.
        OleCheck(InPlaceActivate());
        return OLEOBJ_S_INVALIDVERB;
    });
}

HRESULT TActiveXControl::InPlaceActivate() {
    if (inPlaceSite_) return S_OK;
    const auto site = QueryAs<IOleInPlaceSite>(clientSite_.Get(), IID_IOleInPlaceSite);
    if (!site || site->CanInPlaceActivate() != S_OK) return OLEOBJ_S_CANNOT_DOVERB_NOW;
    OleCheck(site->OnInPlaceActivate());
    // Stored before the roll-back is armed, since InPlaceDeactivate notifies the site through this
    // member. A failure in a later step then destroys the window and balances OnInPlaceActivate.
    inPlaceSite_ = site;
    ScopeExit rollBack([&] { InPlaceDeactivate(); });

    HWND parent = nullptr;
    OleCheck(site->GetWindow(&parent));
    TComPtr<IOleInPlaceFrame> frame;
    TComPtr<IOleInPlaceUIWindow> document;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{.cb = sizeof frameInfo};
    OleCheck(site->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &frameInfo));
    control_.CreateHandle(parent, position);
    // Needs the window to exist, and applies the clipping that CreateHandle was not given.
    SetObjectRects(&position, &clip);
    UpdateVisibility();
    rollBack.Dismiss();
    if (clientSite_) clientSite_->ShowObject();
    return S_OK;
}

STDMETHODIMP TActiveXControl::InPlaceDeactivate() {
    control_.DestroyHandle();
    // Moved out before the call, so a container that calls back finds the control already
    // inactive, and a second deactivation has no site to notify. The local pointer keeps the site
    // alive meanwhile.
    if (const auto site = std::move(inPlaceSite_)) site->OnInPlaceDeactivate();
    return S_OK;
}

void TActiveXControl::UpdateVisibility() {
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    if (control_.Handle()) ShowWindow(control_.Handle(), InDesignMode() ? SW_SHOWNA : SW_HIDE);
}

STDMETHODIMP TActiveXControl::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = control_.Handle();
    return *window ? S_OK : E_FAIL;
}

STDMETHODIMP TActiveXControl::SetObjectRects(const RECT* position, const RECT* clip) {
    if (!position) return E_POINTER;
    const HWND window = control_.Handle();
    // Nothing to place yet: the next activation asks the site for the rectangles anew.
    if (!window) return S_OK;
    RECT visible = *position;
    if (clip) IntersectRect(&visible, position, clip);
    // A position of (10, 10, 110, 60) with a clip of (0, 0, 50, 100) leaves (10, 10, 50, 60)
    // visible. Moved to the window's own origin this is the region (0, 0, 40, 50), while the
    // window keeps its full 100 by 50. When nothing is cut off, a null region removes an earlier
    // one.
    const bool clipped = !EqualRect(&visible, position);
    OffsetRect(&visible, -position->left, -position->top);
    // The window takes the region over.
    SetWindowRgn(window, clipped ? CreateRectRgnIndirect(&visible) : nullptr, TRUE);
    MoveWindow(window, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
    return S_OK;
}

void TActiveXControl::ShowPropertyFrame() {
    constexpr int kFrameOffset = 16;
    constexpr LCID kFrameLocale = 0x0819;
    CAUUID pages{};
    OleCheck(GetPages(&pages));
    // GetPages allocates the array for its caller, so it is freed on every way out, a throwing
    // OleCheck included.
    const TOwner<void*, CoTaskMemFree> pagesOwner(pages.pElems);
    if (pages.cElems == 0) return;
    IUnknown* object = Identity();
    OleCheck(OleCreatePropertyFrame(GetActiveWindow(), kFrameOffset, kFrameOffset, L"", 1, &object, pages.cElems,
                                    pages.pElems, kFrameLocale, 0, nullptr));
}

// The picture

STDMETHODIMP TActiveXControl::SetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // An unchanged size neither marks the control dirty nor notifies the view.
    if (size->cx == extent_.cx && size->cy == extent_.cy) return S_OK;
    extent_ = *size;
    dirty_ = true;
    // With ADVF_ONLYONCE the sink is taken out of the member before it is called, so it hears of
    // one change. Otherwise a copy holds it during the call.
    if (const auto sink = viewFlags_ & ADVF_ONLYONCE ? std::move(viewSink_) : viewSink_) {
        sink->OnViewChange(DVASPECT_CONTENT, -1);
    }
    return S_OK;
}

STDMETHODIMP TActiveXControl::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return NotOffered(size, DV_E_DVASPECT);
    return ComReturn(size, [&] { return extent_; });
}

STDMETHODIMP TActiveXControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds,
                                   const RECTL*, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!bounds) return E_INVALIDARG;
    control_.Paint(dc, {bounds->left, bounds->top, bounds->right, bounds->bottom});
    return S_OK;
}

STDMETHODIMP TActiveXControl::SetAdvise(DWORD, DWORD flags, IAdviseSink* sink) {
    // There is one view sink: a new one replaces the old, and null ends the notifications.
    viewFlags_ = flags;
    viewSink_ = sink;
    return S_OK;
}

STDMETHODIMP TActiveXControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    // The caller passes null for what it does not want to know.
    if (aspects) *aspects = DVASPECT_CONTENT;
    if (flags) *flags = viewFlags_;
    if (sink) *sink = TComPtr(viewSink_).Detach();
    return S_OK;
}

// Saving with a form

STDMETHODIMP TActiveXControl::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    SIZEL extent;
    ULONG size = 0;
    if (const HRESULT status = stream->Read(&extent, sizeof extent, &size); FAILED(status)) return status;
    // A stream may succeed with fewer bytes than asked for. Reading into a local first leaves the
    // current extent untouched then.
    if (size != sizeof extent) return STG_E_READFAULT;
    extent_ = extent;
    dirty_ = false;
    return S_OK;
}

STDMETHODIMP TActiveXControl::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    // The structure is written as it lies in memory, two 32-bit numbers in 8 bytes. Load expects
    // the same, so a change of this layout makes forms saved earlier unreadable.
    const HRESULT status = stream->Write(&extent_, sizeof extent_, nullptr);
    if (SUCCEEDED(status) && clearDirty) dirty_ = false;
    return status;
}

STDMETHODIMP TActiveXControl::GetSizeMax(ULARGE_INTEGER* size) {
    return ComReturn(size, [] { return ULARGE_INTEGER{.QuadPart = sizeof extent_}; });
}

STDMETHODIMP TActiveXControl::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    TComPtr<IStream> stream;
    const HRESULT status =
        storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
    return FAILED(status) ? status : Load(stream.Get());
}

STDMETHODIMP TActiveXControl::Save(IStorage* storage, BOOL sameAsLoad) {
    if (!storage) return E_POINTER;
    TComPtr<IStream> stream;
    const HRESULT status =
        storage->CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put());
    // Saving to another storage than the one loaded from makes a copy, so the control stays dirty
    // with regard to its own.
    return FAILED(status) ? status : Save(stream.Get(), sameAsLoad);
}
