// A serial port with a script on its far end. It is a real "COMn" to CreateFile, with a number that no other test has.
//
// It carries bytes and takes any line settings. It has no modem lines and no speed, and does not refuse a second open.
#pragma once

#include <future>
#include <optional>

#include "tests/standins/TcpServer.h"

class SerialLine {
public:
    using Connection = TcpServer::Connection;
    using Script = TcpServer::Script;

    // The script starts at once on its own thread and runs once, however often the port is opened and closed. The port
    // stays, silent, when the script has returned.
    explicit SerialLine(Script script = [](Connection&) {});
    ~SerialLine() { Unplug(); }

    // From 5 to 32.
    int Number() const { return number_; }

    // Removes the port and waits for the script, which reads all that was written to the port and then the end.
    void Unplug();
    // Brings the port back under the same number.
    void Plug(Script script);

private:
    TKernelHandle claim_;
    int number_ = 0;
    Connection* connection_ = nullptr;
    std::promise<void> bridgeEnded_;
    std::promise<void> unplugged_;
    std::optional<TcpServer> server_;
};
