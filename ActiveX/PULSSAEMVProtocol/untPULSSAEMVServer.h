// The link to the PULSAR EMV server: one TCP connection an authorization, opened when the server has sent its
// invitation, the request and the answer each acknowledged by ACK or asked again by NAK, and EOT at the end. With
// UsePinPad set the bridge to the customer's PIN pad runs meanwhile.
//
// It runs on the caller's thread and waits in polls of 100 ms, each of which first hands the bridge one of its socket
// notices. Every failure of the link is kResultServerLinkError.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVTypes.h"
#include "ActiveX/PULSSAEMVProtocol/untSC5000Server.h"
#include "ActiveX/base/untPulsarMessages.h"
#include "common/comm/CUCommDeviceTCPClient.h"
#include "common/ui/KmxProgressForm.h"

class TPulsServer {
public:
    TPulsServer();
    TPulsServer(const TPulsServer&) = delete;
    TPulsServer& operator=(const TPulsServer&) = delete;
    ~TPulsServer();

    void SetSettings(const TPULSSAEMVProperties& settings) { settings_ = &settings; }

    // One whole exchange. The connection, the bridge and the progress window end with it, however it ends.
    TPulsarAnswer Authorize(const TPulsarEmvRequest& request);

private:
    enum class TReceived { Good, BadCrc, Nothing };

    void Connect();
    void Disconnect();
    void Finish();
    void SendRequest(const std::string& message);
    std::string ReceiveAnswer();

    // Without `raise` a failure is only their result.
    bool SendByte(char byte, int seconds, bool raise);
    bool SendData(std::string_view data, int seconds, bool raise);
    std::optional<char> ReadByte(int milliseconds, bool raise);
    TReceived ReceiveMessage(std::string& message, int seconds);

    bool Write(std::string_view data, int seconds, bool raise, std::string_view lost, std::string_view attempt,
               std::string_view done);
    void RememberSendBuffer();
    void SetSendBuffer(int size);
    void DispatchNotice() const;

    const TPULSSAEMVProperties* settings_ = nullptr;
    std::optional<TSC5000Server> bridge_;
    TCommDeviceTCPClient socket_;
    std::unique_ptr<TKmxProgressForm> progress_;
    int originalSendBuffer_ = 8192;
};
