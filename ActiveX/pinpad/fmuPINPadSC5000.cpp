#include "ActiveX/pinpad/fmuPINPadSC5000.h"

#include <span>

#include "ActiveX/pinpad/untPINPadVeryFoneSC5000.h"

namespace {

// The pad takes only some of what a serial port can do.
std::vector<TSelectItem> Offered(std::span<const char* const> captions, std::initializer_list<int> indexes) {
    std::vector<TSelectItem> items;
    for (const int index : indexes) items.push_back({captions[index], index});
    return items;
}

}  // namespace

TfrmSC5000Line::TfrmSC5000Line(std::string_view caption, TPINPadSC5000Params& settings) : TfrmPINPadCustom(caption) {
    std::vector<TSelectItem> speeds;
    for (const int index : {3, 5, 6, 7, 8, 9, 11, 12}) speeds.push_back(SpeedItem(SerialBaudRates[index], index));

    Group("Параметры связи");
    PortChoice(settings.PortNumber);
    ChoiceById("Скорость:", speeds, settings.PortSpeed);
    ChoiceById("Битов данных", Offered(SerialDataBitsCaptions, {2, 3, 4}), settings.PortDataBits);
    ChoiceById("Четность", Offered(SerialParityCaptions, {0, 1, 2, 3}), settings.PortParity);
    ChoiceById("Стоповые биты:", Offered(SerialStopBitsCaptions, {0, 1, 2}), settings.PortStopBits);
}

TfrmPINPadSC5000::TfrmPINPadSC5000(TPINPadSC5000Params& settings)
    : TfrmSC5000Line("PIN-пад VeriFone SC5000", settings) {
    TestButton([&] {
        Store();
        TPINPadVeryFoneSC5000 pad;
        pad.Open(settings);
        pad.Exchange("", 1, "WWWW");
    });
}
