// The gateway as one device reaches it: the library, the connection, and what is cached of their answers.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/PinPayProtocol/untPayGateClass.h"
#include "ActiveX/PinPayProtocol/untPinPayProviderFilter.h"
#include "ActiveX/PinPayProtocol/untPinPayThread.h"
#include "ActiveX/PinPayProtocol/untPinPayTypes.h"

// What slips print about the terminal.
struct TTerminalInfo {
    int TerminalNumber = 0;
    std::string HeaderText;
    std::string AddressA;
    std::string AddressB;
    std::string HelpDesk;
};

class TPinPayGateway {
public:
    // Each connection that is made writes its terminal into `terminalId`.
    TPinPayGateway(const TPinPayProperties& settings, std::string& terminalId)
        : settings_(settings), terminalId_(terminalId) {}
    ~TPinPayGateway();

    // Connects anew, which may fail quietly, and starts the background refresh.
    void ApplySettings(const std::string& libraryFolder);
    // Connects when there is no connection, and fails with -1 when that cannot be done.
    IConnection GetConnection();
    // Read once for each connection. A failure is only logged.
    const TTerminalInfo& GetTerminalInfo();
    // On the cashier's demand, with dialogs.
    void RefreshCatalogue();

    // First, so that it is unloaded last.
    TPayGate PayGate;
    ICustomerAuth CustomerIdent;
    TPinPayProviders Catalogue;
    const TComPtr<TProviderFilter> ProviderFilter = CreateComObject<TProviderFilter>(Catalogue);
    const TComPtr<TPinPayDelegate> Delegate = CreateComObject<TPinPayDelegate>();

private:
    void Connect();
    void ResetConnection();
    const IConnectionFactory& InitConnectionFactory();

    const TPinPayProperties& settings_;
    std::string& terminalId_;
    ILoggerConfig libraryLog_;
    IConnection connection_;
    TTerminalInfo terminalInfo_;
    bool terminalInfoCached_ = false;
    std::optional<TPinPayThread> refreshThread_;
};
