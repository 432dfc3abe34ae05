// The processing software's connector and its packets, registered in this process under their class ids. The packets
// are scripted automation objects; the connector is called by the numbers of its methods, records each call with its
// arguments, and at method 5 fills the response packet with the scripted answer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/standins/Automation.h"

class SmartConnector {
public:
    // The packets' class is always there; the connector's is there while installed.
    explicit SmartConnector(bool installed = true);
    SmartConnector(const SmartConnector&) = delete;
    ~SmartConnector();

    // The response's properties; a name left out is unknown to the driver.
    std::vector<std::pair<std::string, TVariant>> Answer;
    // AdditionalData as bytes of code page 1251; none leaves the property out.
    std::optional<std::string> AdditionalData;
    // A method's number and the status that it fails with.
    std::map<int, HRESULT> Fails;

    // The connector's calls: "5(Request, Response, 30)", texts in single quotes.
    std::vector<std::string> Calls;
    // What the request held at method 5, each a name and its value as text.
    std::vector<std::map<std::string, std::string>> Requests;
    // The packets' creations and assignments, as Automation records them.
    Automation Packets;

    // Without the connector's class, creating it fails as for software that is not installed.
    void Install();
    void Remove();

    // Answer of an approval, as the stand-in starts with.
    static std::vector<std::pair<std::string, TVariant>> Approval();
    // Sales, refunds and cancellations that reached method 5.
    int MoneyRequests() const;

private:
    friend class ConnectorObject;

    int packets_ = 0;
    DWORD registration_ = 0;
};
