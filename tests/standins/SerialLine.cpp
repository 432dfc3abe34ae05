#include "tests/standins/SerialLine.h"

#include <memory>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

// The lowest numbers are what default settings name; the settings forms offer none above 32.
constexpr int kFirstNumber = 5;
constexpr int kLastNumber = 32;

// Wine starts a Unix program but gives no handle to it.
void StartBridge(int number, int tcpPort) {
    std::wstring command =
        L"python3 -IS \"" SERIAL_BRIDGE "\" " + std::to_wstring(number) + L' ' + std::to_wstring(tcpPort);
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:" PYTHON, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        RaiseLastError("Cannot start the serial bridge: ");
    }
}

}  // namespace

SerialLine::SerialLine(Script script) {
    for (number_ = kFirstNumber; number_ <= kLastNumber; ++number_) {
        TKernelHandle claim(CreateMutexA(nullptr, FALSE, Format("RemitraTests.COM%d", number_).c_str()));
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
    StartBridge(number_, server_->Port());
    if (connection.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        throw std::runtime_error("The serial bridge did not connect");
    }
    connection_ = connection.get();
}

void SerialLine::Unplug() {
    if (!connection_) return;
    std::exchange(connection_, nullptr)->EndWriting();
    bridgeEnded_.get_future().wait();
    unplugged_.set_value();
    server_.reset();
}
