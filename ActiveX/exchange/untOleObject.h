// An outside automation object, whose members are called by name.
//
//     const TOleObject client = TOleObject::Create("Centre.Client");
//     client.Put("Terminal", terminal);
//     const TOleObject request = client.Object("CreateRequest");
//     const int result = client.Call("Send", request, 0).AsInteger();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/exchange/untOutsideLibrary.h"
#include "common/rtl/Com.h"

// Copies share the object. Every failure is an EOleSysError; one that the object raised itself is an EOleException,
// with the object's code and description.
class TOleObject {
public:
    TOleObject() = default;
    explicit TOleObject(TComPtr<IDispatch> object) : object_(std::move(object)) {}
    // Empty when the value is no object.
    explicit TOleObject(const VARIANT& value);

    static TOleObject Create(std::string_view progId);

    explicit operator bool() const { return static_cast<bool>(object_); }
    operator TVariant() const { return object_.Get(); }
    void Reset() { object_.Reset(); }

    // An argument is whatever makes a TVariant, another TOleObject, or ByRef(variable).
    template <class... Arguments>
    TVariant Call(std::string_view name, Arguments&&... arguments) const {
        std::vector<TVariant> list;
        (list.push_back(std::forward<Arguments>(arguments)), ...);
        return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(list));
    }

    TVariant Get(std::string_view name) const { return Call(name); }
    void Put(std::string_view name, const TVariant& value) const { Invoke(name, DISPATCH_PROPERTYPUT, {value}); }

    // The object that a property or a method gives; empty when it gives none.
    template <class... Arguments>
    TOleObject Object(std::string_view name, Arguments&&... arguments) const {
        return TOleObject(Call(name, std::forward<Arguments>(arguments)...));
    }

private:
    DISPID FindMember(std::string_view name) const;
    TVariant Invoke(std::string_view name, WORD kind, std::vector<TVariant> arguments) const;

    TComPtr<IDispatch> object_;
};

// An object by its class id, asked for an interface that derives from IDispatch: a dual one for a TDualTable, or one
// whose dispatch part a TOleObject calls. From a registered server; a failure throws the EOleSysError of the status.
TComPtr<IDispatch> CreateComObject(REFCLSID classId, REFIID interfaceId, DWORD context = CLSCTX_INPROC_SERVER);
// The same from a library that was loaded without registration, through its own class factory.
TComPtr<IDispatch> CreateComObject(const TExport<decltype(DllGetClassObject)>& getClassObject, REFCLSID classId,
                                   REFIID interfaceId);

// An argument that the object may change. A variable that holds a value keeps its type; an empty one takes any.
TVariant ByRef(TVariant& variable);
