// The server's side of TLS 1.2, with one cipher suite: RSA key exchange, AES-128-GCM, SHA-256. It is written out
// here because Wine's Schannel accepts no connections.
#pragma once

#include <cstdint>

#include "tests/standins/TcpServer.h"

// A self-signed certificate for TcpServer::OwnAddress(), made once in a process.
class TlsIdentity;

// A trusted one stands in the running test's own Root store.
const TlsIdentity& OwnTlsIdentity(bool trusted);

class TlsChannel {
public:
    explicit TlsChannel(TcpServer::Connection& connection) : connection_(connection) {}

    // False when the client gives up.
    bool Handshake(const TlsIdentity& identity);
    // Empty at the end.
    std::string ReadSome();
    void Write(std::string_view data);

private:
    // One direction; records are plain until it has a key.
    struct Cipher {
        std::string Key;
        std::string Salt;
        std::uint64_t Sequence = 0;
    };

    std::string ReadRecord(char type);
    void WriteRecord(char type, const std::string& data);
    std::string ReadHandshake();
    void WriteHandshake(char type, const std::string& body);

    TcpServer::Connection& connection_;
    Cipher in_;
    Cipher out_;
    std::string transcript_;
};
