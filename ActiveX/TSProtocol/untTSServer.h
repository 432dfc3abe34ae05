// The link to a TRPOS host: one TCP connection for each exchange, and frames of a length and a body.
#pragma once

#include <optional>

#include "ActiveX/TSProtocol/untTSTypes.h"
#include "ActiveX/TSProtocol/untTSUtils.h"
#include "common/comm/CUCommDeviceTCPClient.h"

// A request is never sent twice. Time-outs are in seconds.
class TTSXchg {
public:
    explicit TTSXchg(const TTSProperties& settings);
    ~TTSXchg();

    // Passes over one reply to another request; the second is returned whatever it answers.
    TTSReply Authorize(const TTSRequest& request, int timeout);
    TTSReply ServiceExchange(const TTSRequest& request, int timeout);

private:
    void Connect();
    void Disconnect();
    void SendData(const std::string& body);
    TTSReply ReceiveReply(const TTSRequest& request, int timeout);
    std::string ReceiveData(int timeout);
    std::string ReadBody(size_t length);

    const TTSProperties& settings_;
    std::optional<TCommDeviceTCPClient> device_;
};
