#include "ActiveX/PTSProtocol/untPTSMessages.h"

std::string CleanPrinterLine(std::string_view line) {
    std::string clean;
    for (size_t index = 0; index < line.size(); ++index) {
        const auto code = static_cast<unsigned char>(line[index]);
        if (code == 10) break;
        if (code == 3 || code == 4 || code == 5 || code == 7 || code == 8 || code == 14) continue;
        if (code == 11) {
            if (index + 1 < line.size()) index += 1 + static_cast<unsigned char>(line[index + 1]);
            continue;
        }
        clean += line[index];
    }
    return clean;
}
