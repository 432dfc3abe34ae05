// The built library as a host sees it: a copy of its own in the test's folder, loaded without registration.
//
//     Driver driver(0, {{"CodePage", "1"}});
//     EXPECT_EQ(driver.Sale(123.45, track), 0);
//     EXPECT_THAT(driver.Slip(), ElementsAre(...));
//
// Members are reached by name through IDispatch. A call that fails at the COM level throws EOleSysError.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "ActiveX/host/Remitra1C.h"
#include "common/rtl/Com.h"
#include "common/rtl/StringList.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

// The library's copy, loaded. It is unloaded at the end, and fails the test when objects are still alive then.
class Library {
public:
    Library();
    ~Library();

    static std::string Folder() { return TestFolder("Driver"); }
    // Makes the copy when it is not there yet.
    static std::string Path();

    HRESULT GetClassObject(REFCLSID classID, REFIID id, void** object) const;
    bool CanUnloadNow() const;
    TComPtr<IUnknown> Create(REFCLSID classID = CLSID_Remitra) const;

private:
    TLibraryHandle module_;
};

// Lists the test program under AppNotLoadDevices, for libraries that are loaded from now on.
void BecomeListedHost();

class Driver {
public:
    using Settings = std::vector<std::pair<std::string, std::string>>;
    using Properties = std::vector<std::pair<std::string, TVariant>>;
    using Where = std::source_location;

    // The object as it comes, with nothing written to it.
    Driver();
    // With a device of that protocol whose folders are PathAC() and PathDB(). A listed host's device is added first.
    explicit Driver(int protocol, const Settings& protocolSettings = {});

    // Releases the object, which saves its settings, unloads the library, and starts both again.
    // `meanwhile` runs once the old object has gone, with all that it saved as it went.
    void Reopen(const std::function<void()>& meanwhile = nullptr);

    // Fails the test unless ResultCode is 0 afterwards.
    void Set(const std::string& name, const TVariant& value, Where where = Where::current());
    void Set(const Properties& properties, Where where = Where::current());
    // These return ResultCode.
    int TrySet(const std::string& name, const TVariant& value);
    int Call(const std::string& method);

    TVariant Get(const std::string& name) const;
    int GetInt(const std::string& name) const { return Get(name).AsInteger(); }
    double GetFloat(const std::string& name) const { return Get(name).AsFloat(); }
    bool GetBool(const std::string& name) const { return Get(name).AsBool(); }
    std::string GetText(const std::string& name) const { return Get(name).AsString(); }

    std::string Description() const { return GetText("ResultDescription"); }
    std::string Prompt() const { return GetText("ResultPrompt"); }
    std::vector<std::string> Slip() const;
    std::string Log() const { return FileContent(LibraryFolder() + "Remitra.log"); }

    // Each exists and ends with a backslash.
    std::string PathAC() const { return TestFolder("AC"); }
    std::string PathDB() const { return TestFolder("DB"); }
    std::string LibraryFolder() const { return Library::Folder(); }

    // The protocol's part of DeviceSettings. A write changes only the names given; the protocol must know them.
    TStringList ProtocolSettings() const;
    void SetProtocolSettings(const Settings& settings, Where where = Where::current());

    // Sets OperationType and Sum, prepares, sets `more` (a preparation clears some properties), and authorizes.
    // Returns the code of the preparation when that fails.
    int Authorize(int operationType, double sum, const Properties& more = {}, Where where = Where::current());
    // `track` is the second track without its sentinels.
    int Sale(double sum, const std::string& track, Where where = Where::current());
    // BeginReport, AddToReport for each record's properties, EndReport. Stops at the first code that is not 0.
    int Report(int type, const std::vector<Properties>& records = {}, Where where = Where::current());

    IRemitra* Object() const { return object_.Get(); }
    const Library& Module() const { return *library_; }

    // Declared first, so that it also sees what the driver shows while it is released.
    ::Operator Operator;

private:
    TVariant Invoke(const std::string& name, WORD kind, DISPPARAMS arguments = {}) const;

    std::optional<Library> library_;
    TComPtr<IRemitra> object_;
};
