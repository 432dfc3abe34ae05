#include "ActiveX/UCSProtocol/untUCSdll.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"

namespace {

constexpr size_t kTIDLength = 10;

std::string PacketName(char packetClass, char packetCode) {
    return std::string{packetClass} + '-' + packetCode;
}

}  // namespace

TUCSDll::TLibrary::TLibrary(const std::string& folder) : TOutsideLibrary(folder + "ucs_ms.dll") {
    LogWriteMode("Getting function pointers...");
    Create = Required("eftp_create");
    Do = Required("eftp_do");
    Destroy = Required("eftp_destroy");
}

TUCSDll::TLibrary::~TLibrary() {
    if (Object) Destroy(Object);
}

TUCSDll::TUCSDll(TPollClock* clock) : clock_(clock ? *clock : systemClock_), nextAllowedTick_(clock_.Milliseconds()) {}

TUCSDll::~TUCSDll() {
    Unload();
}

void TUCSDll::Unload() {
    library_.reset();
}

TUCSDll::TLibrary& TUCSDll::Load() {
    if (library_) return *library_;
    const std::string configuration = DllName + CfgPath;
    if (!FileExists(configuration)) {
        throw EErrorDrv(kResultLibraryError, {.Extra = ": не найден файл " + configuration});
    }
    LogWriteMode("Loading library ucs_ms.dll...");
    TLibrary& library =
        LoadOnce(library_, DllName, " (не удалось загрузить библиотеку ucs_ms.dll для работы с EFTPOS:%s)");
    LogWriteMode("Creating object...");
    // Without an object the library stays loaded: each call then passes none, and the library says so itself.
    library.Object = library.Create(configuration.c_str());
    if (!library.Object) {
        throw EErrorDrv(kResultLibraryError, {.Extra = ": Ошибка инициализации объекта микромодуля EFTPOS"});
    }
    LogWriteMode("Library initialized.");
    return library;
}

void TUCSDll::SendPacket(char packetClass, char packetCode, const std::string& tid, const std::string& data) {
    WaitInterval();
    LogWriteMode("Посылка пакета " + PacketName(packetClass, packetCode) + ". TID = " + tid + ", Data = " + data);
    request_.fill(0);
    const std::string text =
        std::string{packetClass, packetCode} + ZeroPadLeft(tid, kTIDLength) + Format("%.2x", data.size()) + data;
    if (text.size() >= kBufferSize) {
        throw EErrorDrv(kResultWrongSequence, {.Description = "Невозможно записать команду в буфер"});
    }
    text.copy(request_.data(), text.size());
}

void TUCSDll::SetNextAllowed(DWORD milliseconds) {
    nextAllowedTick_ = clock_.Milliseconds() + milliseconds;
}

// The difference is taken as signed, so that the comparison survives the wrap of the tick count.
void TUCSDll::WaitInterval() {
    const auto ahead = static_cast<std::int32_t>(nextAllowedTick_ - clock_.Milliseconds());
    if (ahead <= 0) return;
    LogWriteMode(Format("Need wait %dms", ahead));
    clock_.Pause(static_cast<DWORD>(ahead));
}

int TUCSDll::Call(char* request, TUCSCommand& answer) {
    TLibrary& library = Load();
    response_.fill(0);
    // The library holds the terminal's state in its object, calls nothing of ours and refuses a call made while another
    // runs, so a thread of our own may make the call. It blocks for as long as the terminal takes over a packet, the
    // customer's card and PIN included, and the host's thread handles its messages meanwhile.
    int result = 0;
    RunAside([&] { result = library.Do(library.Object, request, response_.data(), 0, 0); });

    answer = ReadUCSPacket(std::string_view(response_.data(), response_.size()));
    // The card's details are the one secret that a packet carries.
    const std::string data = answer.Is('6', '0') ? UCSAuthorisationForLog(answer.Data) : answer.Data;
    LogWriteMode("Получен пакет " + PacketName(answer.PacketClass, answer.PacketCode) + ". TID = " + answer.TID +
                 ", Len = " + std::to_string(answer.DataLength) + ", Data = " + data);
    return result;
}

int TUCSDll::Exchange(TUCSCommand& answer) {
    return Call(request_.data(), answer);
}

int TUCSDll::Poll(TUCSCommand& answer) {
    return Call(nullptr, answer);
}
