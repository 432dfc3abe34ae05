// The driver as a control on a form, in an OLE container of our own.
#include <windows.h>

#include <olectl.h>

#include "common/rtl/ComServer.h"
#include "tests/support/Driver.h"

using namespace testing;

namespace {

// The container's side of the embedding. It records chosen calls in Events, in order, hosts the
// control in a form of its own and answers one ambient property. The remaining methods fill the
// interfaces with fixed answers.
class Site : public TImplements<TComObject, IOleClientSite, IOleInPlaceSite, IDispatch> {
public:
    bool UserMode = false;
    std::vector<std::string> Events;
    TOwner<HWND, DestroyWindow> Form{
        CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr)};

    STDMETHODIMP SaveObject() override { return Note("save"); }
    STDMETHODIMP OnInPlaceActivate() override { return Note("activate"); }
    STDMETHODIMP OnInPlaceDeactivate() override { return Note("deactivate"); }
    STDMETHODIMP GetWindow(HWND* window) override { return *window = Form.Get(), S_OK; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    // There is no frame or document window to offer, so both are null. The position is a square of
    // 64 pixels at 10, 20 in the form.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                  OLEINPLACEFRAMEINFO*) override {
        *frame = nullptr;
        *document = nullptr;
        *position = {10, 20, 74, 84};
        GetClientRect(Form.Get(), clip);
        return S_OK;
    }
    // UserMode tells the control whether it sits in a designer (false) or in a running program
    // (true). Detach hands the variant over to the caller.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (id != DISPID_AMBIENT_USERMODE) return DISP_E_MEMBERNOTFOUND;
        *result = TVariant(UserMode).Detach();
        return S_OK;
    }

    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // Noted so that the exact list of events in the test fails if the control takes the user
    // interface, even though Activate uses the verb for it.
    STDMETHODIMP OnUIActivate() override { return Note("take the user interface"); }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(const RECT*) override { return S_OK; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

private:
    HRESULT Note(const char* event) { return Events.push_back(event), S_OK; }
};

template <class Interface>
TComPtr<Interface> As(const TComPtr<IUnknown>& object) {
    return QueryAs<Interface>(object.Get(), __uuidof(Interface));
}

// The site has to be set first: it supplies the parent window and the position for the activation.
HRESULT Activate(const TComPtr<IUnknown>& control, Site& site) {
    As<IOleObject>(control)->SetClientSite(&site);
    return As<IOleObject>(control)->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, site.Form.Get(), nullptr);
}

std::pair<long, long> ExtentOf(const TComPtr<IUnknown>& control) {
    SIZEL size{};
    EXPECT_EQ(As<IOleObject>(control)->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    return {size.cx, size.cy};
}

}  // namespace

TEST(Control, IsOneObjectBehindAllItsInterfaces) {
    const Library library;
    const auto control = library.Create();
    for (const IID& id :
         {IID_IDispatch, IID_IRemitra, IID_ISupportErrorInfo, IID_IOleObject, IID_IOleControl, IID_IOleWindow,
          IID_IOleInPlaceObject, IID_IViewObject, IID_IViewObject2, IID_IPersist, IID_IPersistStreamInit,
          IID_IPersistStorage, IID_IProvideClassInfo, IID_ISpecifyPropertyPages}) {
        // COM identity: whichever interface the query starts from, IUnknown has to be the same
        // pointer.
        EXPECT_EQ(As<IUnknown>(QueryAs<IUnknown>(control.Get(), id)).Get(), control.Get()) << std::hex << id.Data1;
    }

    DWORD status = 0;
    EXPECT_EQ(As<IOleObject>(control)->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, 0x400u);

    CAUUID pages{};
    ASSERT_EQ(As<ISpecifyPropertyPages>(control)->GetPages(&pages), S_OK);
    // The caller owns the array that GetPages allocates, and this frees it even when a check below
    // ends the test early.
    const TOwner<void*, CoTaskMemFree> owner(pages.pElems);
    CLSID page;
    CLSIDFromString(L"{F2804C5A-7274-4EDB-941D-7F3C868FABEB}", &page);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_TRUE(pages.pElems[0] == page);
}

TEST(Control, ShowsOnlyInADesignerAndClosesCleanly) {
    const auto site = CreateComObject<Site>();
    const Library library;
    auto control = library.Create();
    ASSERT_EQ(Activate(control, *site.Get()), S_OK);
    HWND window = nullptr;
    ASSERT_EQ(As<IOleWindow>(control)->GetWindow(&window), S_OK);
    EXPECT_EQ(GetParent(window), site->Form.Get());
    // Reads the control's own style bit, because IsWindowVisible would be false for any child of
    // the form, which is never shown.
    const auto shown = [&] { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown());

    // SetObjectRects counts from the form's client area and GetWindowRect from the screen; they
    // agree because the form has no border and stands at 0, 0.
    const RECT moved{30, 40, 130, 90};
    RECT bounds;
    EXPECT_EQ(As<IOleInPlaceObject>(control)->SetObjectRects(&moved, &moved), S_OK);
    GetWindowRect(window, &bounds);
    EXPECT_TRUE(EqualRect(&bounds, &moved));

    site->UserMode = true;
    // The control has to be told of the change before it asks for the property again.
    As<IOleControl>(control)->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE);
    EXPECT_FALSE(shown());

    // The new size makes the control dirty, so closing it with OLECLOSE_SAVEIFDIRTY asks the site
    // to save, after the deactivation.
    SIZEL size{1000, 500};
    As<IOleObject>(control)->SetExtent(DVASPECT_CONTENT, &size);
    EXPECT_EQ(As<IOleObject>(control)->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_THAT(site->Events, ElementsAre("activate", "deactivate", "save"));

    // A careless container destroys its form under an active control.
    ASSERT_EQ(Activate(control, *site.Get()), S_OK);
    site->Form.Reset();
    // The child window died with its parent, and the control must report that instead of giving
    // out a dead handle.
    EXPECT_EQ(As<IOleWindow>(control)->GetWindow(&window), E_FAIL);
    // Releasing the control must also unregister its window class. The library is still loaded
    // here, so its module can be asked.
    control.Reset();
    WNDCLASSA left;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(Library::Path().c_str()), "TSmCustomControl", &left));
}

TEST(Control, DrawsItsIconInARaisedFrame) {
    const Library library;
    // Declared before the DC so that it is destroyed after it: a bitmap cannot be deleted while it
    // is selected into a DC.
    const TOwner<HBITMAP, DeleteObject> bitmap(CreateBitmap(64, 64, 1, 32, nullptr));
    const TOwner<HDC, DeleteDC> dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.Get(), bitmap.Get());
    const RECT bounds{0, 0, 64, 64};
    ASSERT_EQ(OleDraw(library.Create().Get(), DVASPECT_CONTENT, dc.Get(), &bounds), S_OK);
    // The frame is light at the top left and dark at the bottom right; 60, 60 lies inside it on
    // the plain face, and 24, 18 has to be covered by the icon.
    EXPECT_EQ(GetPixel(dc.Get(), 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc.Get(), 63, 63), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc.Get(), 60, 60), GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(GetPixel(dc.Get(), 24, 18), GetSysColor(COLOR_BTNFACE));
}

TEST(Control, KeepsItsSizeInAStreamOrAStorage) {
    const Library library;
    const auto control = library.Create(), fromStream = library.Create(), fromStorage = library.Create();
    // Extents are in hundredths of a millimetre: 64 pixels at 96 per inch are 64 * 2540 / 96, or
    // 1693 without the fraction.
    EXPECT_THAT(ExtentOf(control), Pair(1693, 1693));
    SIZEL size{1000, 500};
    As<IOleObject>(control)->SetExtent(DVASPECT_CONTENT, &size);

    TComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                               storage.Put()),
              S_OK);
    EXPECT_EQ(OleSave(As<IPersistStorage>(control).Get(), storage.Get(), FALSE), S_OK);
    EXPECT_EQ(As<IPersistStorage>(fromStorage)->Load(storage.Get()), S_OK);
    EXPECT_THAT(ExtentOf(fromStorage), Pair(1000, 500));

    TComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    // Saving a copy to the storage has left the control dirty; the TRUE passed to Save on the
    // stream is what clears the flag.
    EXPECT_EQ(As<IPersistStreamInit>(control)->IsDirty(), S_OK);
    EXPECT_EQ(As<IPersistStreamInit>(control)->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(As<IPersistStreamInit>(control)->IsDirty(), S_FALSE);
    // The stream still stands at its end after the save, so this load finds nothing to read and
    // must fail without spoiling the control for the next one.
    EXPECT_TRUE(FAILED(As<IPersistStreamInit>(fromStream)->Load(stream.Get())));
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(As<IPersistStreamInit>(fromStream)->Load(stream.Get()), S_OK);
    EXPECT_THAT(ExtentOf(fromStream), Pair(1000, 500));
}
