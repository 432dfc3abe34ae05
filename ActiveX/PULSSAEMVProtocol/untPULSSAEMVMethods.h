// The protocol "INPAS PULSAR EMV": card operations through a PULSAR server that drives the EMV terminal, the
// customer's PIN pad, itself. The till sends the operation and its amount over TCP, lends the server its serial port
// for the pad, and prints what the server answers.
#pragma once

#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVServer.h"
#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVTypes.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TPULSSAEMVMethods : public TMethodsAcquire {
public:
    explicit TPULSSAEMVMethods(int deviceNumber);

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override { ZeroSlipCounters(); }

private:
    // The operation code of what a cancellation undoes.
    std::string EarlierOpCode() const;
    void TakeAnswer(const TPulsarAnswer& answer);
    void AddDriverHead();
    void AddDriverTail(int resultCode);

    TPULSSAEMVProperties& settings_ = CreateProperties<TPULSSAEMVProperties>();
    TPulsServer link_;
    // Of the last answer.
    std::string extendedCode_;
    std::string hostText_;
    std::string slipReference_;
    std::string slipFields_;
    bool signature_ = true;
};
