// An outside object whose dual interface we know only by the numbers of its members. A protocol derives a type for
// each interface and names its members:
//
//     struct IConnector : TDualTable {
//         void Open(const std::string& host, int port) const { Call(3, host, port); }
//         int Status() const { return Call<int>(4); }
//     };
//
// and fills Object with CreateComObject.
#pragma once

#include <string>
#include <type_traits>

#include "ActiveX/exchange/untOutsideLibrary.h"
#include "common/rtl/Com.h"

// Copies share the object. A call fails as OleCall does, and so does any call of an empty reference.
class TDualTable {
public:
    TComPtr<IDispatch> Object;

    explicit operator bool() const { return static_cast<bool>(Object); }

protected:
    // Members count from 1 after those of IDispatch. Texts go as BSTR, `int` as LONG, variants by value; the result
    // comes through a last argument.
    template <class Result = void>
    Result Call(int member, const auto&... arguments) const {
        if constexpr (std::is_void_v<Result>) {
            Invoke(member, Raw(Owned(arguments))...);
        } else if constexpr (std::is_same_v<Result, std::string>) {
            TBstr text;
            Call(member, arguments..., text.Put());
            return WideStrToStr(text.Get());
        } else if constexpr (std::is_same_v<Result, bool>) {
            return Call<VARIANT_BOOL>(member, arguments...) != VARIANT_FALSE;
        } else if constexpr (std::is_base_of_v<TDualTable, Result>) {
            Result result;
            Call(member, arguments..., result.Object.Put());
            return result;
        } else {
            Result value{};
            Call(member, arguments..., &value);
            return value;
        }
    }

private:
    static constexpr int kLastDispatchSlot = 6;

    template <class Value>
    static auto Owned(const Value& value) {
        if constexpr (std::is_same_v<Value, std::string>) {
            return StrToWideStr(value);
        } else if constexpr (std::is_same_v<Value, bool>) {
            return value ? VARIANT_TRUE : VARIANT_FALSE;
        } else if constexpr (std::is_base_of_v<TDualTable, Value>) {
            return value.Object.Get();
        } else {
            return value;
        }
    }

    static BSTR Raw(const TBstr& text) { return text.Get(); }
    static auto Raw(const auto& value) { return value; }

    template <class... Arguments>
    void Invoke(int member, Arguments... arguments) const {
        if (!Object) throw EOleSysError("Библиотека не вернула объект", E_POINTER);
        void* const* table = *reinterpret_cast<void* const* const*>(Object.Get());
        const TExport<HRESULT __stdcall(IDispatch*, Arguments...)> slot = table[kLastDispatchSlot + member];
        OleCall([&] { return slot(Object.Get(), arguments...); });
    }
};
