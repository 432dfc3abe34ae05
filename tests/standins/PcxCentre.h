// The loyalty centre's client "cft.winpcx.1", with the centre behind it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/standins/Automation.h"

struct PcxAnswer {
    int Result = 0;
    std::string OperatorMessage = "Кассиру";
    std::string ChequeMessage = "Спасибо за покупку";
    std::string DateTime = "20120305140709";
    // By name and codes.
    std::map<std::string, std::string> CardInfo = {
        {"CS S N", "A"},     {"BNS S N", "15010"}, {"BNS_DELAY S N", "2020"}, {"BNS C N", "525"},
        {"AB S N", "40050"}, {"AB C N", "1250"},   {"PREPAY C T", "300000"}};
    bool FillsResponse = true;
    // When not empty, the call itself fails with this text.
    std::string Failure;
};

class PcxCentre {
public:
    // The operation's name, then a line for each member that was set and for each item of a collection:
    //     "AuthPoints_V1", "ClientID='A1'", "ClientIDType=6", "Payment: PayMeans='P' Amount='100'"
    using Request = std::vector<std::string>;

    PcxCentre();

    PcxAnswer Answer;
    // Changes the members of each client that is created; when it throws, the creation fails.
    std::function<void(const AutomationObject&)> Alter;
    std::vector<Request> Requests;
    Automation Server;

private:
    // Of an object that the driver fills: its members' names, and a line for each thing that was added to it.
    struct Record {
        std::vector<std::string> Members;
        std::vector<std::string> Added;
    };

    AutomationObject NewClient();
    AutomationObject NewRecord(const std::vector<std::string>& members);
    AutomationObject NewExtension();
    AutomationObject NewRequest(const std::vector<std::string>& members);
    std::vector<std::string> Describe(const TVariant& value) const;
    int Exchange(const std::string& operation, AutomationObject::Arguments& arguments);
    TVariant FindCardInfoItem(AutomationObject::Arguments& arguments) const;

    std::vector<Record> records_;
};
