/*
 * Serves a connector and its packets to the driver under fixed class ids, inside the test's
 * process. The packets are automation objects read by name, while the connector is called through
 * its vtable alone. The driver creates a request packet, then a response packet, and passes both
 * to Method5, which records the first and fills the second from the scripted answer. Calls,
 * failures and answers are all kept in the SmartConnector, to which the factory and each connector
 * hold a plain reference, so it must outlive their use.
 */
#include "tests/standins/SmartConnector.h"

#include <atomic>

#include "common/rtl/ComServer.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

constexpr CLSID kPacketClass{0xC6C4909C, 0x33FA, 0x4A22, {0x97, 0xA4, 0x1E, 0x99, 0x58, 0x96, 0x15, 0xA9}};
constexpr IID kPacketInterface{0x3DB12596, 0x1113, 0x408A, {0x9A, 0x7E, 0x86, 0xC7, 0x8A, 0x1B, 0x53, 0xD7}};
constexpr CLSID kConnectorClass{0xCD51C5D4, 0xBB0B, 0x4098, {0x98, 0x68, 0x30, 0x32, 0x38, 0x23, 0x25, 0x4F}};
constexpr IID kConnectorInterface{0x2FDB96D1, 0x952F, 0x4AC3, {0x8C, 0x49, 0x21, 0x3A, 0xFB, 0x48, 0x86, 0xC1}};

// Used at both ends: each request packet is given these properties, and Method5 reads them back. A
// property left out here would not be recorded.
constexpr const char* kRequestProperties[] = {"Amount",          "CurrencyCode",      "CardEntryMode",
                                              "OperationCode",   "TerminalTrxID",     "TerminalID",
                                              "ReferenceNumber", "AuthorizationCode", "OrigOperation"};

// The connector's own methods after IDispatch, by their numbers.
struct IConnectorTable : IDispatch {
    // The order of declaration fixes the vtable slots. IDispatch takes entries 0 to 6, so Method1
    // is entry 7 and Method9 entry 15; moving a method or changing its parameters breaks callers
    // that were built for this layout.
    virtual HRESULT __stdcall Method1(LONG* result) = 0;
    virtual HRESULT __stdcall Method2() = 0;
    virtual HRESULT __stdcall Method3(BSTR host, LONG port, LONG zero) = 0;
    virtual HRESULT __stdcall Method4() = 0;
    virtual HRESULT __stdcall Method5(IDispatch* request, IDispatch* response, LONG timeout) = 0;
    virtual HRESULT __stdcall Method6() = 0;
    virtual HRESULT __stdcall Method7() = 0;
    virtual HRESULT __stdcall Method8() = 0;
    virtual HRESULT __stdcall Method9(LONG port, LONG baud, LONG dataBits, LONG parity, LONG stopBits, LONG last) = 0;
};

std::string Narrow(const wchar_t* wide, int length) {
    // A null BSTR has length 0 and ends here too. The conversion below rejects a zero length, so
    // it could not serve this case.
    if (length == 0) return {};
    // The first call only measures. The length is given, so no terminator is counted and embedded
    // nulls survive.
    std::string text(WideCharToMultiByte(1251, 0, wide, length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(1251, 0, wide, length, text.data(), text.size(), nullptr, nullptr);
    return text;
}

// Each byte as the character that code page 1251 gives it.
TVariant WideFromCp1251(const std::string& bytes) {
    // Code page 1251 has one byte to a character, so the wide text needs as many units as there
    // are bytes.
    std::wstring wide(bytes.size(), L'\0');
    if (!bytes.empty()) MultiByteToWideChar(1251, 0, bytes.data(), bytes.size(), wide.data(), wide.size());
    TVariant value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(wide.data(), wide.size());
    return value;
}

std::string TextOf(const TVariant& value) {
    if (value.vt == VT_EMPTY) return "";
    if (value.vt == VT_BSTR) return Narrow(value.bstrVal, SysStringLen(value.bstrVal));
    // Integers and texts are recorded alike: 100 and "100" both become "100". A type not handled
    // here shows up as "?" in the record.
    if (value.vt == VT_I4) return std::to_string(value.lVal);
    return "?";
}

}  // namespace

class ConnectorObject : public IConnectorTable {
public:
    explicit ConnectorObject(SmartConnector& script) : script_(script) {}
    // This destructor is declared here and not in IConnectorTable, so its vtable entry comes after
    // Method9 and shifts no slot that the driver calls.
    virtual ~ConnectorObject() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || id == IID_IDispatch || id == kConnectorInterface
                      ? static_cast<IConnectorTable*>(this)
                      : nullptr;
        // The one pointer serves all three interfaces, because they form a single chain of
        // inheritance. For any other id the caller gets null and no reference is added.
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // Early binding only.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT __stdcall Method1(LONG* result) override {
        *result = 0;
        return Record(1, "1()");
    }
    HRESULT __stdcall Method2() override { return Record(2, "2()"); }
    HRESULT __stdcall Method3(BSTR host, LONG port, LONG zero) override {
        return Record(3, Format("3('%s', %d, %d)", Narrow(host, SysStringLen(host)), int(port), int(zero)));
    }
    HRESULT __stdcall Method4() override { return Record(4, "4()"); }
    HRESULT __stdcall Method5(IDispatch* request, IDispatch* response, LONG timeout) override {
        // The call is recorded before a scripted failure takes effect. On failure neither packet
        // is touched, so Calls grows but Requests does not.
        const HRESULT status = Record(5, Format("5(%s, %s, %d)", Name(request), Name(response), int(timeout)));
        if (FAILED(status)) return status;
        const AutomationObject sent{TVariant(request)};
        std::map<std::string, std::string> values;
        for (const char* name : kRequestProperties) {
            const TVariant value = sent[name];
            // An empty property is left out, so a missing key in the record means that the request
            // carried no value.
            if (value.vt != VT_EMPTY) values[name] = TextOf(value);
        }
        script_.Requests.push_back(values);

        const AutomationObject answer{TVariant(response)};
        for (const auto& [name, value] : script_.Answer) answer.Property(name, value);
        // Written after the answer's own properties, and only when set. It starts from raw bytes,
        // so a test can give any byte values and not just readable text.
        if (script_.AdditionalData) answer.Property("AdditionalData", WideFromCp1251(*script_.AdditionalData));
        return S_OK;
    }
    HRESULT __stdcall Method6() override { return Record(6, "6()"); }
    HRESULT __stdcall Method7() override { return Record(7, "7()"); }
    HRESULT __stdcall Method8() override { return Record(8, "8()"); }
    HRESULT __stdcall Method9(LONG port, LONG baud, LONG dataBits, LONG parity, LONG stopBits, LONG last) override {
        return Record(9, Format("9(%d, %d, %d, %d, %d, %d)", int(port), int(baud), int(dataBits), int(parity),
                                int(stopBits), int(last)));
    }

private:
    HRESULT Record(int method, const std::string& call) {
        script_.Calls.push_back(call);
        // Fails maps a method's number to the status that it returns. With an entry for 3, Method3
        // returns that status at each call until the entry is removed, while the other methods
        // still give S_OK.
        const auto failure = script_.Fails.find(method);
        return failure == script_.Fails.end() ? S_OK : failure->second;
    }

    // Which of the two packets.
    std::string Name(IDispatch* packet) const {
        // The names make the order of the arguments visible in Calls: packets passed the wrong way
        // round are recorded as "5(Response, Request, ...)". An object whose name cannot be read
        // gives "?" and does not end the call.
        if (!packet) return "null";
        try {
            const AutomationObject object{TVariant(packet)};
            return object["Name"].AsString();
        } catch (const std::exception&) {
            return "?";
        }
    }

    SmartConnector& script_;
    std::atomic<ULONG> references_ = 0;
};

namespace {

class ConnectorFactory : public TImplements<TComObject, IClassFactory> {
public:
    explicit ConnectorFactory(SmartConnector& script) : script_(script) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // A new connector starts with no references. This pointer holds the first while
        // QueryInterface adds the caller's; if the interface is refused, the connector is deleted
        // on return.
        const TComPtr<IUnknown> created(static_cast<IConnectorTable*>(new ConnectorObject(script_)));
        // Recorded before the interface is asked for, so a creation that fails on its interface is
        // listed as well. One refused for aggregation is not.
        script_.Calls.push_back("new");
        return created->QueryInterface(id, object);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    SmartConnector& script_;
};

}  // namespace

SmartConnector::SmartConnector(bool installed) : Answer(Approval()) {
    // The first packet of an exchange is the request, the second the response.
    Packets.Register(kPacketClass, [this] {
        // Creations 0, 2 and 4 give requests, 1, 3 and 5 responses. The count goes on from one
        // exchange to the next, so a packet created without its partner swaps the roles of those
        // that follow.
        const bool request = packets_++ % 2 == 0;
        AutomationObject packet = Packets.New(request ? "Request" : "Response").Answers(kPacketInterface);
        // Read by the connector only; the name tells the packets apart.
        packet.Property("Name", request ? "Request" : "Response");
        if (request) {
            for (const char* name : kRequestProperties) packet.Property(name);
        }
        return packet;
    });
    // The packets are registered either way; without this only the connector cannot be created,
    // until a test calls Install().
    if (installed) Install();
}

SmartConnector::~SmartConnector() {
    Remove();
}

void SmartConnector::Install() {
    // A registration that is not zero means that the class is already registered, so a second call
    // changes nothing.
    if (registration_) return;
    const TComPtr<ConnectorFactory> factory = CreateComObject<ConnectorFactory>(*this);
    // COM keeps its own reference to the factory, so the local pointer may go. With
    // REGCLS_MULTIPLEUSE the one registration serves any number of creations.
    OleCheck(CoRegisterClassObject(kConnectorClass, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                                   REGCLS_MULTIPLEUSE, &registration_));
}

void SmartConnector::Remove() {
    // Revoking stops new creations only. Connectors that the driver still holds go on working and
    // recording here.
    if (registration_) CoRevokeClassObject(registration_);
    registration_ = 0;
}

std::vector<std::pair<std::string, TVariant>> SmartConnector::Approval() {
    // Method5 writes these in this order and with these types: Status goes out as a number,
    // ResponseCodeHost as text.
    return {{"Status", 1},
            {"TextResponse", ""},
            {"ReceiptData", "0xE1^Карта^VISA~0xDF^^КОПИЯ КЛИЕНТА~0xDA^^КОПИЯ КАССИРА"},
            {"DateTimeHost", "20240131235958"},
            {"PAN", "************5678"},
            {"ReferenceNumber", "402800000123"},
            {"ResponseCodeHost", "00"},
            {"TerminalID", "10000001"},
            {"AuthorizationCode", "A1B2C3"},
            {"TrxID", 77},
            {"MerchantID", "M0001"},
            {"PINCodingMode", 1}};
}

int SmartConnector::MoneyRequests() const {
    int count = 0;
    for (const auto& request : Requests) {
        const auto code = request.find("OperationCode");
        // The codes are compared as recorded text, so a number 4 and a text "4" both count. Codes
        // "1", "29" and "7" give 2; a request without a code is passed over, and one that Method5
        // failed by script was never recorded.
        if (code != request.end() && (code->second == "1" || code->second == "4" || code->second == "29")) ++count;
    }
    return count;
}
