#include "ActiveX/SmartConnectorProtocol/untSmartConnectorUtils.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untDualTable.h"
#include "ActiveX/exchange/untOleObject.h"
#include "common/KmxLog.h"
#include "common/comm/CUSerialParams.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr CLSID CLSID_PulsarPacket{0xC6C4909C, 0x33FA, 0x4A22, {0x97, 0xA4, 0x1E, 0x99, 0x58, 0x96, 0x15, 0xA9}};
constexpr IID IID_IPulsarPacket{0x3DB12596, 0x1113, 0x408A, {0x9A, 0x7E, 0x86, 0xC7, 0x8A, 0x1B, 0x53, 0xD7}};
constexpr CLSID CLSID_SmartConnector{0xCD51C5D4, 0xBB0B, 0x4098, {0x98, 0x68, 0x30, 0x32, 0x38, 0x23, 0x25, 0x4F}};
constexpr IID IID_ISmartConnector{0x2FDB96D1, 0x952F, 0x4AC3, {0x8C, 0x49, 0x21, 0x3A, 0xFB, 0x48, 0x86, 0xC1}};

// The connector reaches the processing software on this machine.
constexpr char kHost[] = "127.0.0.1";
constexpr int kPort = 9100;
constexpr int kCodePage = 1251;

// The terminal's line as the connector takes it: numbers, not our indexes.
struct TTerminalLine {
    int Port;
    int Baud;
    int DataBits;
    int Parity;
    int StopBits;
};

struct ISmartConnector : TDualTable {
    void Open() const { Call<int>(1); }
    void Close() const { Call(2); }
    void SetServer(const std::string& host, int port) const { Call(3, host, port, 0); }
    void Process(IDispatch* request, IDispatch* response, int timeoutSeconds) const {
        Call(5, request, response, timeoutSeconds);
    }
    void SetTerminal(const TTerminalLine& line) const {
        Call(9, line.Port, line.Baud, line.DataBits, line.Parity, line.StopBits, 2);
    }
};

TTerminalLine TerminalLine(const TPINPadSC5000Params& port) {
    const auto inTable = [](int index, const auto& table) {
        if (index < 0 || static_cast<size_t>(index) >= table.size()) throw EErrorDrv(kResultBadSettings);
        return static_cast<int>(table[index]);
    };
    return {port.PortNumber, inTable(port.PortSpeed, SerialBaudRates), inTable(port.PortDataBits, SerialDataBits),
            port.PortParity, port.PortStopBits};
}

std::string StatusText(int status) {
    switch (status) {
        case 0: return "Неопределённый статус";
        case 1: return "Одобрено";
        case 13: return "Выполнена аварийная отмена";
        case 16: return "Отказано";
        case 34: return "Нет соединения";
        case 53: return "Операция прервана";
        default: return "";
    }
}

bool HasAmount(TSmartSaleOperation operation) {
    using enum TSmartSaleOperation;
    return operation == Sale || operation == Cancel || operation == Refund;
}

bool HasReference(TSmartSaleOperation operation) {
    return operation == TSmartSaleOperation::Cancel || operation == TSmartSaleOperation::Refund;
}

void WriteRequest(const TOleObject& packet, const TSmartConnectorProperties& settings,
                  const TSmartSaleRequest& request) {
    const int operation = static_cast<int>(request.Operation);
    if (HasAmount(request.Operation)) {
        packet.Put("Amount", request.Amount);
        packet.Put("CurrencyCode", request.Currency);
    }
    packet.Put("CardEntryMode", 1);
    packet.Put("OperationCode", operation);
    packet.Put("TerminalTrxID", 1);
    packet.Put("TerminalID", settings.TerminalID);
    if (HasReference(request.Operation)) {
        packet.Put("ReferenceNumber", request.ReferenceNumber);
        if (!request.AuthorizationCode.empty()) packet.Put("AuthorizationCode", request.AuthorizationCode);
    }
    if (request.Operation == TSmartSaleOperation::Cancel) {
        packet.Put("OrigOperation", static_cast<int>(request.Original));
    }
}

// Fourteen digits, the year first. A date or time that they do not give is the present one.
void TakeMoment(const std::string& digits, TSmartSaleApproval& approval) {
    const TDateTime now = Now();
    const auto date = MomentFromDigits("yyyymmdd", digits);
    const auto time = MomentFromDigits("hhnnss", digits.size() > 8 ? std::string_view(digits).substr(8) : "");
    if (!date || !time) LogWriteMode("Неверные дата и время ответа: " + digits);
    approval.TransDate = DateToStr(date.value_or(now));
    approval.TransTime = TimeToStr(time.value_or(now));
}

// Connector software before 1.3.19 has no additional data; the operation stands without a balance.
SmartSaleBalanceInfo ReadSmartSaleBalance(const TOleObject& packet) {
    std::string data;
    try {
        // Read as the connector's own code page, whatever the till's is.
        const TVariant text = packet.Get("AdditionalData").As(VT_BSTR);
        const BSTR wide = text.bstrVal;
        data = EncodeText(std::wstring_view(wide ? wide : L"", wide ? SysStringLen(wide) : 0), kCodePage);
    } catch (const std::exception& failure) {
        LogWriteMode(
            std::string("Ошибка работы с Inpas SmartConnector. Получение баланса невозможно. Необходимо установить "
                        "SmartConnector 1.3.19 или выше!") +
            kLineBreak + "(" + failure.what() + ")");
        return {};
    }
    LogWriteMode("AdditionalData = " + data);
    return SmartSaleBalanceFromData(data);
}

TSmartSaleApproval ReadApproval(const TOleObject& packet) {
    TSmartSaleApproval approval;
    TakeMoment(packet.Get("DateTimeHost").AsString(), approval);
    approval.CardNumber = packet.Get("PAN").AsString();
    approval.ReferenceNumber = packet.Get("ReferenceNumber").AsString();
    approval.HostResponseCode = packet.Get("ResponseCodeHost").AsString();
    approval.TerminalID = packet.Get("TerminalID").AsString();
    approval.AuthorizationCode = packet.Get("AuthorizationCode").AsString();
    approval.TrxID = packet.Get("TrxID").AsInteger();
    approval.MerchantID = packet.Get("MerchantID").AsString();
    approval.Signature = packet.Get("PINCodingMode").AsInteger() == 0;
    approval.Balance = ReadSmartSaleBalance(packet);
    return approval;
}

}  // namespace

TSmartSaleAnswer SmartSaleExchange(const TSmartConnectorProperties& settings, const TSmartSaleRequest& request) {
    const TTerminalLine line = TerminalLine(settings.PINPadProps);
    const TComPtr<IDispatch> requestPacket = CreateComObject(CLSID_PulsarPacket, IID_IPulsarPacket);
    const TComPtr<IDispatch> responsePacket = CreateComObject(CLSID_PulsarPacket, IID_IPulsarPacket);
    ISmartConnector connector;
    connector.Object = CreateComObject(CLSID_SmartConnector, IID_ISmartConnector);

    auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage("Работа с внешним устройством. Подождите...");
    const ScopeExit close([&] {
        wait.reset();
        try {
            connector.Close();
        } catch (const std::exception& failure) {
            // The answer has come, or the failure that ends the exchange is already on its way.
            LogWriteMode(failure.what());
        }
    });

    const TOleObject sent(requestPacket);
    const TOleObject received(responsePacket);
    WriteRequest(sent, settings, request);
    connector.Open();
    connector.SetServer(kHost, kPort);
    connector.SetTerminal(line);
    connector.Process(requestPacket.Get(), responsePacket.Get(), request.TimeoutSeconds);

    TSmartSaleAnswer answer;
    answer.Status = received.Get("Status").AsInteger();
    answer.StatusText = StatusText(answer.Status);
    answer.TextResponse = received.Get("TextResponse").AsString();
    answer.StatusCode = received.Get("Status").AsString();
    answer.ReceiptData = received.Get("ReceiptData").AsString();
    if (answer.Status == kSmartSaleApproved) answer.Approval = ReadApproval(received);
    return answer;
}
