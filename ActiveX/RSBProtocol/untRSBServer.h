// One exchange with the bank's terminal software over TCP or a serial line: the request, acknowledged by ACK or asked
// again by NAK, then the answer, which we acknowledge or ask again in our turn.
#pragma once

#include <cstdint>
#include <string>

#include "ActiveX/RSBProtocol/untRSBPackets.h"
#include "ActiveX/RSBProtocol/untRSBTypes.h"
#include "common/comm/CUCommDeviceCOM.h"
#include "common/comm/CUCommDeviceTCPClient.h"

// Every failure is EErrorDrv, and the line is closed after each exchange whatever happened.
class TRSBServer {
public:
    explicit TRSBServer(const TRSBProperties& settings) : settings_(settings) {}
    virtual ~TRSBServer() = default;

    // The amount must fit the packet's 32 bits, or kResultBadSum before the line is opened.
    TRSBAnswer Authorize(int timeoutSeconds, std::uint8_t operation, double sum);
    // Sends 100.00 and reads no answer.
    void CloseShift();

protected:
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Until the terminal acknowledges the packet.
    virtual void Send(const std::string& packet) = 0;
    // A whole answer of good check byte, already acknowledged.
    virtual std::string Receive(int timeoutSeconds) = 0;

    const TRSBProperties& settings_;

private:
    std::string Request(std::uint8_t operation, std::int32_t kopecks) const;
};

class TRSBTCP final : public TRSBServer {
public:
    using TRSBServer::TRSBServer;

private:
    void Open() override;
    void Close() override;
    void Send(const std::string& packet) override;
    std::string Receive(int timeoutSeconds) override;

    void SetSendBufferSize(int size);
    // One byte within the time; nothing when none came or the terminal closed the connection.
    std::optional<char> ReadByte(int milliseconds);
    // ACK or NAK; false, and logged, when it does not go out.
    bool WriteControl(char control);

    TCommDeviceTCPClient device_;
};

class TRSBRS232 final : public TRSBServer {
public:
    using TRSBServer::TRSBServer;
    ~TRSBRS232() override { device_.Close(); }

private:
    void Open() override;
    void Close() override;
    void Send(const std::string& packet) override;
    std::string Receive(int timeoutSeconds) override;

    std::optional<char> ReadByte();

    TCommDeviceCOM device_;
};
