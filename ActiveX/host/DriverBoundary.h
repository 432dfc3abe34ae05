// The boundary between the host and the driver: it converts values, finds the object that a member belongs to, writes
// the log lines and turns failures into the result of the last call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/devices/untLogicalDevices.h"
#include "ActiveX/host/DriverHold.h"
#include "ActiveX/host/ValueText.h"
#include "ActiveX/methods/untMethods.h"
#include "common/KmxLog.h"
#include "common/rtl/ComServer.h"

// Whether the operator is shown a refusal of the outside system.
enum class TErrorBox { No, Yes };

// The log line of a write. Without a name there is none.
struct TWriteLog {
    enum TForm { Value, Masked, Payments, Dated, NameOnly };

    TWriteLog(const char* name = nullptr, TForm form = Value) : Name(name), Form(form) {}

    const char* Name;
    TForm Form;
};

// A `target` below is a field or function of the device list, the current device, its settings, its methods object
// or its slip, given as a pointer to that member; or else any callable.
//
// Reads go through at any time. Writes and methods hold the driver (TDriverHold): while another call holds it they
// are refused with -10, logged as any failure, and change nothing.
class TDriverBoundary {
protected:
    // Joins the device list of the process. The first to come loads it, the last to go saves it.
    void Attach();

    TLogicalDevices& Devices() const { return *devices_; }
    TMethods& Methods() const { return Devices().CurrentDevice().Methods(); }
    const TDriverResult& Result() const { return result_; }

    // A failure fails the call and leaves the result alone.
    template <class Value, class Target>
    HRESULT Read(Value* out, Target target) noexcept {
        return ComReturn(out, [&] { return ToHost<Value>(Apply(target)); });
    }

    // A refusal here sets the result too, and fails the call as the write's other failures do.
    template <class Value, class Target>
    HRESULT WriteUnguarded(Value value, Target target, TWriteLog log) noexcept {
        return ComGuard([&] {
            Log(log, value);
            return Held([&] { Store(target, FromHost(value)); });
        });
    }

    // In the rest the call succeeds, and the result tells how it went.

    template <class Target>
    HRESULT ReadGuarded(BSTR* out, Target target) noexcept {
        return Read(out, [&] {
            std::string text;
            Guard(TErrorBox::Yes, [&] { text = Apply(target); });
            return text;
        });
    }

    template <class Value, class Target>
    HRESULT Write(Value value, Target target, TWriteLog log = {}, TErrorBox box = TErrorBox::No) noexcept {
        return ComGuard([&] {
            Log(log, value);
            Guard(box, [&] {
                const TDriverHold hold;
                Store(target, FromHost(value));
            });
        });
    }

    // For a write that only moves a reader's place, such as the host makes as it prints a slip from an event.
    template <class Value, class Target>
    HRESULT WriteDuringCalls(Value value, Target target) noexcept {
        return ComGuard([&] { Guard(TErrorBox::No, [&] { Store(target, FromHost(value)); }); });
    }

    template <class Target>
    HRESULT Call(LONG* resultCode, Target target, const char* name, TErrorBox box,
                 TDriverHold::TLends lends = TDriverHold::TLends::Nothing) noexcept {
        return ComReturn(resultCode, [&] {
            LogWriteMode(std::string("Driver.") + name, TLogMode::DateTime);
            Guard(box, [&] {
                const TDriverHold hold(lends);
                Run(target);
            });
            return result_.Code;
        });
    }

    // For a method that takes long: the log also tells when it ended.
    template <class Target>
    HRESULT CallTimed(LONG* resultCode, Target target, const char* name, TErrorBox box) noexcept {
        return ComGuard([&] {
            const HRESULT status = Call(resultCode, target, name, box);
            if (resultCode) LogWriteMode(std::string("Driver.") + name + " complete");
            return status;
        });
    }

private:
    void ResetResult();
    void Guard(TErrorBox box, const std::function<void()>& action);
    // Where no boundary turns the refusal into the result: runs the action while it holds the driver, or sets the
    // result and gives the refusal's failed status.
    HRESULT Held(const std::function<void()>& action);

    template <class Owner, class Member>
    auto& OwnerOf(Member Owner::*) const {
        if constexpr (std::is_same_v<Owner, TLogicalDevices>) {
            return Devices();
        } else if constexpr (std::is_same_v<Owner, TLogicalDevice>) {
            return Devices().CurrentDevice();
        } else if constexpr (std::is_same_v<Owner, TDeviceSettings>) {
            return Devices().CurrentDevice().Settings();
        } else if constexpr (std::is_same_v<Owner, TSlip>) {
            return Methods().Slip;
        } else {
            return Methods();
        }
    }

    template <class Target>
    decltype(auto) Apply(Target target) const {
        if constexpr (std::is_member_pointer_v<Target>) {
            return std::invoke(target, OwnerOf(target));
        } else {
            return target();
        }
    }

    // The methods object lives until its call ends, whatever becomes of its device meanwhile.
    void Run(void (TMethods::*operation)()) const { std::invoke(operation, Devices().CurrentDevice().HoldMethods()); }
    void Run(auto target) const { Apply(target); }

    // The casts make enumerations of the host's integers. Their range is for the setter to check.
    template <class Owner, class Field, class Value>
    requires std::is_object_v<Field>
    void Store(Field Owner::*field, Value value) const { OwnerOf(field).*field = static_cast<Field>(std::move(value)); }
    template <class Owner, class Parameter, class Value>
    void Store(void (Owner::*setter)(Parameter), Value value) const {
        (OwnerOf(setter).*setter)(static_cast<Parameter>(value));
    }
    template <class Value, std::invocable<Value> Setter>
    void Store(Setter setter, Value value) const {
        setter(value);
    }

    template <class Value, class Own>
    static Value ToHost(Own&& value) {
        if constexpr (std::is_same_v<Value, BSTR>) {
            return StrToWideStr(value).Release();
        } else if constexpr (std::is_same_v<Value, VARIANT_BOOL>) {
            return value ? VARIANT_TRUE : VARIANT_FALSE;
        } else if constexpr (std::is_arithmetic_v<Value>) {
            return static_cast<Value>(value);
        } else {
            return std::remove_cvref_t<Own>(std::forward<Own>(value)).Detach();
        }
    }

    static std::string FromHost(BSTR value) { return WideStrToStr(value); }
    static bool FromHost(VARIANT_BOOL value) { return value != VARIANT_FALSE; }
    static auto FromHost(auto value) { return value; }

    static void Log(TWriteLog log, BSTR value) {
        if (log.Name) LogLine(log, log.Form == TWriteLog::NameOnly ? "" : WideValueText(value));
    }
    static void Log(TWriteLog log, VARIANT_BOOL value) { LogLine(log, BoolValueText(value)); }
    static void Log(TWriteLog log, double value) { LogLine(log, FloatValueText(value)); }
    static void Log(TWriteLog log, std::integral auto value) { LogLine(log, IntValueText(value)); }
    static void Log(TWriteLog log, IUnknown*) { LogLine(log, ""); }
    static void LogLine(TWriteLog log, const std::string& value);

    std::shared_ptr<TLogicalDevices> devices_;
    TDriverResult result_;
};
