// Stands in for a bank's ABG client: approves one sale by card reader from terminal 1, and ends.
//   abg_client <exchange folder>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr size_t kRecordSize = 200;

bool WaitFor(const fs::path& file) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string DateAndTime() {
    const std::time_t now = std::time(nullptr);
    char text[sizeof "DDMMYYHHMMSS"];
    return {text, std::strftime(text, sizeof text, "%d%m%y%H%M%S", std::localtime(&now))};
}

// Positions in the record count from 1.
std::string Approve(std::string record) {
    const auto put = [&](size_t position, const std::string& text) { record.replace(position - 1, text.size(), text); };
    const std::string track = record.substr(29, 40);
    put(1, "A0001");
    put(7, track.substr(0, track.find('=')));
    put(82, DateAndTime());
    put(95, "01");
    put(97, "735102");
    put(122, "VI");
    put(128, "00000042");
    put(140, "000000000001234");
    put(155, "0");
    return record;
}

int Fail(const char* reason) {
    std::fprintf(stderr, "abg_client: %s\n", reason);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("name the exchange folder");
    const fs::path folder = argv[1], request = folder / "$int__i$.001", draft = folder / "answer.tmp";
    if (!WaitFor(request)) return Fail("no request came");

    std::string record;
    std::ifstream file(request, std::ios::binary);
    std::getline(file, record, '\0');
    file.close();
    if (record.size() != kRecordSize || record[5] != 'R' || record[93] != '0') return Fail("not a sale by card reader");

    std::ofstream(draft, std::ios::binary) << Approve(record);
    fs::remove(request);
    fs::rename(draft, folder / "$int__o$.001");
}
