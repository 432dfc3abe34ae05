#include "tests/support/Driver.h"

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"

namespace {

// What stands for a line break in the protocol's text, where that is one value of the device's.
constexpr char kNestedBreak[] = "\1";

template <class Function>
Function* Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string Library::Path() {
    const std::string built = GetModulePath() + "..\\Remitra.dll", copy = Folder() + "Remitra.dll";
    if (!FileExists(copy) && !CopyFileA(built.c_str(), copy.c_str(), TRUE)) RaiseLastError(built + ": ");
    return copy;
}

Library::Library() : module_(LoadLibraryA(Path().c_str())) {
    if (!module_) RaiseLastError("Loading the library: ");
}

Library::~Library() {
    if (CanUnloadNow()) return;
    ADD_FAILURE() << "An object of the library is still alive.";
    module_.Release();
}

HRESULT Library::GetClassObject(REFCLSID classID, REFIID id, void** object) const {
    return Export<decltype(DllGetClassObject)>(module_.Get(), "DllGetClassObject")(classID, id, object);
}

bool Library::CanUnloadNow() const {
    return Export<decltype(DllCanUnloadNow)>(module_.Get(), "DllCanUnloadNow")() == S_OK;
}

TComPtr<IUnknown> Library::Create(REFCLSID classID) const {
    TComPtr<IClassFactory> factory;
    OleCheck(GetClassObject(classID, IID_IClassFactory, factory.PutVoid()));
    TComPtr<IUnknown> object;
    OleCheck(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()));
    return object;
}

void BecomeListedHost() {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Kelvor\\Drivers\\6.0\\AppNotLoadDevices", true));
    registry.WriteString("Tests", ExtractFileName(GetModuleName(nullptr)));
}

Driver::Driver() {
    Reopen();
}

Driver::Driver(int protocol, const Settings& protocolSettings) : Driver() {
    if (GetInt("DeviceCount") == 0) Call("AddDevice");
    Set({{"PathAC", PathAC()}, {"PathDB", PathDB()}, {"Protocol", protocol}});
    if (!protocolSettings.empty()) SetProtocolSettings(protocolSettings);
}

void Driver::Reopen(const std::function<void()>& meanwhile) {
    object_.Reset();
    if (meanwhile) meanwhile();
    library_.emplace();
    object_ = QueryAs<IRemitra>(library_->Create().Get(), IID_IRemitra);
}

TVariant Driver::Invoke(const std::string& name, WORD kind, DISPPARAMS arguments) const {
    const TBstr wideName = StrToWideStr(name);
    LPOLESTR names = wideName.Get();
    DISPID id;
    if (const HRESULT status = object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id); FAILED(status)) {
        throw EOleSysError("No member " + name, status);
    }
    TVariant result;
    EXCEPINFO failure{};
    const HRESULT status =
        object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &arguments, &result, &failure, nullptr);
    const TBstr description(failure.bstrDescription), source(failure.bstrSource), helpFile(failure.bstrHelpFile);
    if (status == DISP_E_EXCEPTION) throw EOleSysError(WideStrToStr(description.Get()), failure.scode);
    OleCheck(status);
    return result;
}

TVariant Driver::Get(const std::string& name) const {
    return Invoke(name, DISPATCH_PROPERTYGET);
}

int Driver::Call(const std::string& method) {
    return Invoke(method, DISPATCH_METHOD).AsInteger();
}

int Driver::TrySet(const std::string& name, const TVariant& value) {
    TVariant argument = value;
    DISPID named = DISPID_PROPERTYPUT;
    Invoke(name, DISPATCH_PROPERTYPUT, {&argument, &named, 1, 1});
    return GetInt("ResultCode");
}

void Driver::Set(const std::string& name, const TVariant& value, Where where) {
    if (const int code = TrySet(name, value); code != 0) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "Writing " << name << ": " << code << ' ' << Description();
    }
}

void Driver::Set(const Properties& properties, Where where) {
    for (const auto& [name, value] : properties) Set(name, value, where);
}

std::vector<std::string> Driver::Slip() const {
    // Not a TStringList: a line may hold a lone CR or LF.
    std::vector<std::string> lines;
    const std::string text = GetText("TextStr");
    for (size_t start = 0, end; (end = text.find(kLineBreak, start)) != text.npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TStringList Driver::ProtocolSettings() const {
    const std::string nested = TStringList(GetText("DeviceSettings")).Value("ProtocolProps").value_or("");
    return TStringList(StringReplaceAll(nested, kNestedBreak, kLineBreak));
}

void Driver::SetProtocolSettings(const Settings& settings, Where where) {
    TStringList protocol = ProtocolSettings();
    for (const auto& [name, value] : settings) protocol.SetValue(name, value);
    TStringList device(GetText("DeviceSettings"));
    device.SetValue("ProtocolProps", StringReplaceAll(protocol.Text(), kLineBreak, kNestedBreak));
    Set("DeviceSettings", device.Text(), where);

    // Only now, since some protocols write no line for an empty value.
    protocol = ProtocolSettings();
    for (const auto& [name, value] : settings) {
        if (value.empty() || protocol.Value(name)) continue;
        ADD_FAILURE_AT(where.file_name(), where.line()) << "No protocol setting " << name;
    }
}

int Driver::Authorize(int operationType, double sum, const Properties& more, Where where) {
    Set({{"OperationType", operationType}, {"Sum", sum}}, where);
    if (const int code = Call("PrepareOnLineAuthorization")) return code;
    Set(more, where);
    return Call("OnLineAuthorization");
}

int Driver::Sale(double sum, const std::string& track, Where where) {
    return Authorize(0, sum, {{"DataTracks", ';' + track + '?'}}, where);
}

int Driver::Report(int type, const std::vector<Properties>& records, Where where) {
    Set("ReportType", type, where);
    if (const int code = Call("BeginReport")) return code;
    for (const Properties& record : records) {
        Set(record, where);
        if (const int code = Call("AddToReport")) return code;
    }
    return Call("EndReport");
}
