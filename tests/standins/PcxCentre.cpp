#include "tests/standins/PcxCentre.h"

#include <stdexcept>

namespace {

using Arguments = AutomationObject::Arguments;
using Names = std::vector<std::string>;

const Names kAuthMembers = {"ClientID", "ClientIDType", "Amount", "Currency"};
const Names kRefundMembers = {"ClientID", "ClientIDType", "Amount",       "Currency",
                              "OrigID",   "OrigTerminal", "OrigLocation", "OrigPartnerID"};
const Names kTransactionMembers = {"ClientID", "ClientIDType", "ID", "Terminal", "Location", "PartnerID", "DateTime"};

std::string Assignment(const std::string& name, const TVariant& value) {
    return name + '=' + (value.vt == VT_BSTR ? '\'' + value.AsString() + '\'' : value.AsString());
}

}  // namespace

PcxCentre::PcxCentre() {
    Server.Register("cft.winpcx.1", [this] { return NewClient(); });
}

AutomationObject PcxCentre::NewClient() {
    const AutomationObject client = Server.New("PCX");
    for (const char* name : {"ConnectionString", "CertSubjectName", "ConnectTimeout", "SendRecvTimeout",
                             "BackgndFlushPeriod", "Terminal", "Location", "PartnerID", "FlushTimeout"}) {
        client.Property(name);
    }
    client.Returns("Init", 0).Returns("EnableBkgndFlush", 0).Returns("Finalize");

    client.Method("CreateInfoRequest",
                  [this](auto&) {
                      return NewRequest({"ClientID", "ClientIDType"});
                  })
        .Method("CreateAuthRequest", [this](auto&) { return NewRequest(kAuthMembers); })
        .Method("CreateRefundRequest", [this](auto&) { return NewRequest(kRefundMembers); })
        .Method("CreateTransaction", [this](auto&) { return NewRecord(kTransactionMembers); })
        .Method("CreateAuthResponse", [this](auto&) { return Server.New("AuthResponse"); })
        .Method("CreateRefundResponse", [this](auto&) { return Server.New("RefundResponse"); })
        .Method("CreateExtension", [this](auto&) { return NewExtension(); })
        .Method("CreateChequeItem",
                [this](auto&) {
                    return NewRecord({"Product", "Amount", "Quantity"});
                })
        .Method("CreatePaymentItem", [this](auto&) {
            return NewRecord({"PayMeans", "Amount"});
        });

    for (const char* operation : {"GetInfo_V1", "AuthPoints_V1", "Refund_V1", "Activate", "AuthGift", "Reverse"}) {
        client.Method(operation, [this, operation](Arguments& arguments) { return Exchange(operation, arguments); });
    }
    client.Method("GetErrorMessage", [](Arguments& arguments) { return "ошибка " + arguments.at(0).AsString(); })
        .Method("FindCardInfoItem", [this](Arguments& arguments) { return FindCardInfoItem(arguments); });
    if (Alter) Alter(client);
    return client;
}

AutomationObject PcxCentre::NewRecord(const Names& members) {
    const int index = records_.size();
    records_.push_back({members});
    const AutomationObject record = Server.New("Record").Property("Index", index);
    for (const std::string& member : members) record.Property(member);
    return record;
}

AutomationObject PcxCentre::NewExtension() {
    const size_t index = records_.size();
    return NewRecord({"Type", "Critical"}).Method("AddParam", [this, index](Arguments& arguments) {
        records_[index].Added.push_back(Assignment(arguments.at(0).AsString(), arguments.at(1)));
        return TVariant();
    });
}

AutomationObject PcxCentre::NewRequest(const Names& members) {
    const size_t index = records_.size();
    const AutomationObject request = NewRecord(members);
    for (const std::string collection : {"Cheque", "Extensions", "Payment"}) {
        const auto addItem = [this, index, collection](Arguments& arguments) {
            std::string line = collection + ':';
            for (const std::string& part : Describe(arguments.at(0))) line += ' ' + part;
            records_[index].Added.push_back(line);
            return TVariant();
        };
        request.Property(collection, Server.New(collection).Method("AddItem", addItem));
    }
    return request;
}

std::vector<std::string> PcxCentre::Describe(const TVariant& value) const {
    const AutomationObject object(value);
    const Record& record = records_.at(object["Index"].AsInteger());
    std::vector<std::string> lines;
    for (const std::string& member : record.Members) {
        if (object[member].vt != VT_EMPTY) lines.push_back(Assignment(member, object[member]));
    }
    lines.insert(lines.end(), record.Added.begin(), record.Added.end());
    return lines;
}

int PcxCentre::Exchange(const std::string& operation, Arguments& arguments) {
    Request request = Describe(arguments.at(0));
    request.insert(request.begin(), operation);
    Requests.push_back(request);
    if (!Answer.Failure.empty()) throw std::runtime_error(Answer.Failure);
    if (arguments.size() > 1 && Answer.FillsResponse) {
        const AutomationObject transaction = Server.New("Transaction")
                                                 .Property("ID", "9001")
                                                 .Property("Terminal", "CT")
                                                 .Property("Location", "CL")
                                                 .Property("PartnerID", "CP")
                                                 .Property("DateTime", Answer.DateTime);
        AutomationObject(arguments[1])
            .Property("OperatorMessage", Answer.OperatorMessage)
            .Property("ChequeMessage", Answer.ChequeMessage)
            .Property("CardInfo", Server.New("CardInfo").Property("Count", int(Answer.CardInfo.size())))
            .Property("Transaction", transaction);
    }
    return Answer.Result;
}

TVariant PcxCentre::FindCardInfoItem(Arguments& arguments) const {
    if (AutomationObject(arguments.at(0))["Count"].AsInteger() == 0) return {};
    const auto item = Answer.CardInfo.find(arguments.at(1).AsString() + ' ' + arguments.at(2).AsString() + ' ' +
                                           arguments.at(3).AsString());
    if (item == Answer.CardInfo.end()) return {};
    return Server.New("Item").Property("Value", item->second);
}
