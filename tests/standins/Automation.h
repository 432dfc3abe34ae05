// Scripted automation objects that record what is done to them.
//
//     Automation server;
//     server.Register("Centre.Client", [&] {
//         return server.New("Client")
//             .Property("Terminal")
//             .Method("CreateRequest", [&](auto&) { return server.New("Request").Property("Amount"); })
//             .Returns("Send", 0);
//     });
//     ...
//     EXPECT_THAT(server.Calls(), ElementsAre("new Client", "Client.Terminal = 'T1'", "Client.CreateRequest()",
//                                             "Request.Amount = '100'", "Client.Send(Request, 0)"));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/rtl/Com.h"

class ScriptedDispatch;

// Copies share the object. A name that it was not given is unknown to callers; case does not matter.
class AutomationObject {
public:
    // In the caller's order. What a method stores in an argument that came by reference goes back to the caller.
    using Arguments = std::vector<TVariant>;
    // An exception reaches the caller as the object's own failure, with the code of an EOleSysError.
    using Body = std::function<TVariant(Arguments&)>;

    // The scripted object that a value holds; throws for anything else.
    explicit AutomationObject(const TVariant& value);
    operator TVariant() const { return object_.Get(); }

    // These define a member, or replace it.
    AutomationObject Property(const std::string& name, const TVariant& value = {}) const;
    AutomationObject Method(const std::string& name, Body body) const;
    AutomationObject Returns(const std::string& name, const TVariant& result = {}) const;
    AutomationObject Fails(const std::string& name, const std::string& description) const;
    // Hands out its dispatch interface also for `id`, as an object whose interface is dual or derives from
    // IDispatch does. Only late-bound calls may be made through it.
    AutomationObject Answers(const IID& id) const;

    // A property's present value.
    TVariant operator[](const std::string& name) const;
    // Whether anyone but this copy refers to the object.
    bool Held() const;

private:
    ScriptedDispatch& Object() const;

    TComPtr<IDispatch> object_;
};

// Makes the objects and keeps one record for all of them. For the test's own thread.
class Automation {
public:
    Automation() = default;
    Automation(const Automation&) = delete;
    ~Automation();

    // `name` stands for the object in the record.
    AutomationObject New(const std::string& name) const;
    // In this process alone, and while this lives. When `create` throws, the creation fails.
    void Register(const std::string& progId, std::function<AutomationObject()> create);
    void Register(const CLSID& classId, std::function<AutomationObject()> create);

    // Creations by ProgID, assignments and method calls, but no reading of a property. A text stands in single
    // quotes, and "&" marks an argument that came by reference.
    const std::vector<std::string>& Calls() const { return *calls_; }
    // The same, and starts the record afresh.
    std::vector<std::string> TakeCalls() { return std::exchange(*calls_, {}); }

private:
    std::shared_ptr<std::vector<std::string>> calls_ = std::make_shared<std::vector<std::string>>();
    std::vector<DWORD> registrations_;
};
