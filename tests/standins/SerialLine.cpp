/*
 * Makes a COM port by asking a bridge, with a UDP datagram on the loopback interface, to join a
 * port number to a local TCP server that runs the script. The constructor claims the number, and
 * Plug and Unplug may then alternate under it. Two promises tie the server's thread to Unplug: one
 * tells that the bridge has ended, the other lets the thread go.
 */
#include "tests/standins/SerialLine.h"

#include <cstdlib>
#include <memory>

#include "common/rtl/Format.h"

namespace {

// The lowest numbers are what default settings name; the settings forms offer none above 32.
constexpr int kFirstNumber = 5;
constexpr int kLastNumber = 32;

void OrderLine(int number, int tcpPort) {
    const char* bridgePort = std::getenv("REMITRA_SERIAL_BRIDGE");
    if (!bridgePort) throw std::runtime_error("A serial line needs tools/with-wine");
    sockaddr_in bridge{.sin_family = AF_INET, .sin_port = htons(std::atoi(bridgePort))};
    bridge.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const TOwner<SOCKET, closesocket, -1> sender(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    const std::string order = Format("%d %d", number, tcpPort);
    sendto(sender.Get(), order.data(), order.size(), 0, reinterpret_cast<sockaddr*>(&bridge), sizeof bridge);
}

}  // namespace

SerialLine::SerialLine(Script script) {
    for (number_ = kFirstNumber; number_ <= kLastNumber; ++number_) {
        TKernelHandle claim(CreateMutexA(nullptr, FALSE, Format("RemitraTests.COM%d", number_).c_str()));
        // The mutex is never locked: its existence is the claim, across processes too, so a name
        // that already existed means that the number is taken.
        if (!claim || GetLastError() == ERROR_ALREADY_EXISTS) continue;
        claim_ = std::move(claim);
        Plug(std::move(script));
        return;
    }
    throw std::runtime_error("Every COM port number is taken");
}

void SerialLine::Plug(Script script) {
    Unplug();
    bridgeEnded_ = {};
    unplugged_ = {};
    const auto connected = std::make_shared<std::promise<Connection*>>();
    auto connection = connected->get_future();
    server_.emplace([this, script, connected](Connection& line) {
        connected->set_value(&line);
        script(line);
        line.Ignore();
        bridgeEnded_.set_value();
        // Unplug() uses the connection, also when the bridge has died early.
        unplugged_.get_future().wait();
    });
    // The server must exist by now, since the order names its port. A datagram brings no answer,
    // so only the bridge's connection shows that the order was carried out.
    OrderLine(number_, server_->Port());
    if (connection.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        throw std::runtime_error("The serial bridge did not connect");
    }
    connection_ = connection.get();
}

void SerialLine::Unplug() {
    if (!connection_) return;
    // The end of writing is the bridge's signal to close, which ends Ignore() on the server's
    // thread. Only then may that thread return, as the connection is its own argument.
    std::exchange(connection_, nullptr)->EndWriting();
    bridgeEnded_.get_future().wait();
    unplugged_.set_value();
    server_.reset();
}
