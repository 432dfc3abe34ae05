// The protocol "Россельхозбанк": card operations through the bank's terminal software, one packet each way over TCP or
// a serial line. The terminal prints its own receipts, so the driver prints no slip.
#pragma once

#include <memory>

#include "ActiveX/RSBProtocol/untRSBServer.h"
#include "ActiveX/RSBProtocol/untRSBTypes.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TRSBMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int) override {}
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override;

private:
    // The line of the current TcpCom.
    void CreateServer();

    TRSBProperties& settings_ = CreateProperties<TRSBProperties>();
    std::unique_ptr<TRSBServer> server_;
};
