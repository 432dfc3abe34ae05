// What an OLE container needs to embed, activate, draw, save and close a control that is invisible at run time.
// The control never takes the user interface, and all that it saves with a form is its size.
#pragma once

#include <windows.h>

#include <ocidl.h>

#include "ActiveX/host/ComFactory.h"
#include "ActiveX/host/Common_CustomControl.h"

// GetPages is left to the descendant.
class TActiveXControl
    : public TImplements<TComObject, IOleObject, IOleControl, IOleInPlaceObject, IViewObject2, IPersistStreamInit,
                         IPersistStorage, IProvideClassInfo, ISpecifyPropertyPages> {
public:
    // The class description is kept by reference in class_, so it must outlive the control.
    explicit TActiveXControl(const TComClass& comClass);

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return NotOffered(moniker); }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override { return NotOffered(data); }
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override { return NotOffered(verbs, OLEOBJ_E_NOVERBS); }
    // S_OK here and from IsUpToDate tells the container that the picture it shows is current, so
    // it has no reason to run the control for a newer one.
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    // The class shown to the user and the class stored with the saved state are the same, so both
    // interfaces give one identifier.
    STDMETHODIMP GetUserClassID(CLSID* id) override { return GetClassID(id); }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
    // The holder is used without a null check here, in EnumAdvise and in SaveCompleted, so
    // advisers_ has to be set before a container can make these calls.
    STDMETHODIMP Unadvise(DWORD connection) override { return advisers_->Unadvise(connection); }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** list) override { return list ? advisers_->EnumAdvise(list) : E_POINTER; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID property) override;
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(const RECT* position, const RECT* clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
    // S_FALSE is a success status: the container gets a null pointer, has nothing to free and
    // learns that there is no colour set.
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) override {
        return NotOffered(colors, S_FALSE);
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD* key) override { return NotOffered(key); }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    // Neither the part index nor the target device changes the size, so the view reports the
    // object's own extent.
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override {
        return GetExtent(aspect, size);
    }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* id) override;
    // Both answers are success codes, so a caller has to compare with S_OK; SUCCEEDED would take
    // an unchanged control for a changed one.
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override { return S_OK; }

    // IPersistStorage
    STDMETHODIMP InitNew(IStorage*) override { return S_OK; }
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    STDMETHODIMP SaveCompleted(IStorage*) override { return advisers_->SendOnSave(); }
    // No member keeps a storage between calls, so there is nothing to let go of.
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IProvideClassInfo
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;

protected:
    IUnknown* FindInterface(REFIID id) override;

    // Shows the control's pages in the system's modal property frame.
    virtual void ShowPropertyFrame();

private:
    // Clears the caller's variable before it reports the status, because COM callers may look at
    // an output after a failure and must not find a stray pointer there. EnumVerbs, for example,
    // leaves a null enumerator and returns OLEOBJ_E_NOVERBS. With a null `out` the status is
    // dropped and E_POINTER returned.
    template <class Value>
    static HRESULT NotOffered(Value* out, HRESULT status = E_NOTIMPL) {
        if (!out) return E_POINTER;
        *out = {};
        return status;
    }

    HRESULT InPlaceActivate();
    bool InDesignMode() const;
    void UpdateVisibility();

    const TComClass& class_;
    // Held by value and declared before the interface pointers. Members are destroyed in reverse
    // order, so the pointers go first, and then this destructor takes down the window if there
    // still is one.
    TSmCustomControl control_;
    // In hundredths of a millimetre.
    SIZEL extent_;
    bool dirty_ = false;

    TComPtr<IOleClientSite> clientSite_;
    // Set while the control is active in place.
    TComPtr<IOleInPlaceSite> inPlaceSite_;
    TComPtr<IOleAdviseHolder> advisers_;
    // A view has a single advise connection, so one pointer and its flags are enough; the
    // connections of IOleObject may be many and need the holder above.
    TComPtr<IAdviseSink> viewSink_;
    DWORD viewFlags_ = 0;
};
