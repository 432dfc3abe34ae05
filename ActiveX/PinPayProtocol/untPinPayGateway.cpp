#include "ActiveX/PinPayProtocol/untPinPayGateway.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"

namespace {

void AddServerUrl(const IConnectionFactory& factory, const std::string& line) {
    constexpr int kDefaultPort = 80;
    factory.AddServer(line.substr(0, line.find(':')), TryStrToInt(StrBetween(line, ":", {})).value_or(kDefaultPort));
}

}  // namespace

TPinPayGateway::~TPinPayGateway() {
    refreshThread_.reset();
    ProviderFilter->Detach();
    Delegate->Detach();
}

void TPinPayGateway::ApplySettings(const std::string& libraryFolder) {
    ResetConnection();
    PayGate.SetFolder(libraryFolder);
    try {
        Connect();
    } catch (const std::exception& failure) {
        LogWriteMode(Format("GetConnection. Exception: %s", failure.what()));
    }

    const auto period = TPinPayThread::PeriodOf(settings_.ProviderUpdateTimeout);
    if (!refreshThread_) refreshThread_.emplace([this] { Catalogue.Refresh(false); }, period);
    refreshThread_->SetPeriod(period);
}

IConnection TPinPayGateway::GetConnection() try {
    if (!connection_) Connect();
    // Each operation starts with the answer fields empty; this one is the gateway's.
    terminalId_ = std::to_string(settings_.TerminalID);
    return connection_;
} catch (const std::exception& failure) {
    throw EErrorDrv(kResultNoLink, {.Extra = Format(": %s", failure.what())});
}

void TPinPayGateway::Connect() {
    ScopeExit disconnect([this] { ResetConnection(); });
    const IConnectionFactory& factory = InitConnectionFactory();
    libraryLog_ = settings_.PayGateLog ? PayGate.CreateObject<ILoggerConfig>() : ILoggerConfig();
    if (libraryLog_) libraryLog_.SetLogFile(GetModulePath() + "PayGate.log");

    LogWriteMode("Connecting...");
    connection_ = factory.CreateConnection(settings_.ClientCertPath, settings_.TerminalID);
    terminalId_ = std::to_string(settings_.TerminalID);
    LogWriteMode("TerminalID = " + terminalId_);
    Catalogue.SetConnection(connection_);
    terminalInfoCached_ = false;
    disconnect.Dismiss();
}

void TPinPayGateway::ResetConnection() {
    Catalogue.SetConnection({});
    connection_ = {};
}

const IConnectionFactory& TPinPayGateway::InitConnectionFactory() {
    LogWriteMode("Initializing ConnectionFactory... URLs:");
    LogWriteMode(settings_.URLs);
    const IConnectionFactory& factory = PayGate.CreateConnectionFactory();
    for (const std::string& line : TStringList(settings_.URLs)) AddServerUrl(factory, line);
    factory.SetApplicationKey(settings_.ApplicationKey);
    factory.SetClientVersion(GetModuleFileVersion(ThisModule()));
    factory.SetServerCertificate(settings_.ServerCertPath);
    factory.SetConnectTimeout(settings_.ConnectTimeout);
    factory.SetResponseTimeout(settings_.ResponseTimeout);
    return factory;
}

const TTerminalInfo& TPinPayGateway::GetTerminalInfo() {
    LogWriteMode(Format("GetTerminalInfo %s", terminalInfoCached_ ? "Cached" : "Non Cached"));
    if (terminalInfoCached_) return terminalInfo_;
    try {
        const ITerminal terminal = connection_.GetTerminalInfo();
        terminalInfo_.TerminalNumber = terminal.Number();
        terminalInfo_.HeaderText = terminal.HeaderText();
        terminalInfo_.AddressA = terminal.AddressA();
        terminalInfo_.AddressB = terminal.AddressB();
        terminalInfo_.HelpDesk = terminal.HelpDesk();
        terminalInfoCached_ = true;
    } catch (const std::exception& failure) {
        LogWriteMode(Format("GetTerminalInfo. Exception: %s", failure.what()));
    }
    return terminalInfo_;
}

void TPinPayGateway::RefreshCatalogue() {
    if (refreshThread_) refreshThread_->Wake();
    GetConnection();
    Catalogue.Refresh(true);
}
