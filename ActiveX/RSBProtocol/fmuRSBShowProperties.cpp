#include "ActiveX/RSBProtocol/fmuRSBShowProperties.h"

#include "common/comm/CUSerialParams.h"
#include "common/rtl/Format.h"

namespace {

std::vector<TSelectItem> Items(std::initializer_list<std::pair<const char*, int>> lines) {
    std::vector<TSelectItem> items;
    for (const auto& [text, id] : lines) items.push_back({text, id});
    return items;
}

}  // namespace

TfrmRSBShowProperties::TfrmRSBShowProperties(TRSBProperties& settings)
    : TfrmProtocolProp("Параметры АС Россельхозбанк") {
    TComboBox& line = Choice("Интерфейс:", {"TCP", "COM"}, settings.TcpCom);
    const auto overTcp = [&line] { return line.ItemIndex() == TRSBProperties::kTcp; };
    const auto overSerial = [&line] { return line.ItemIndex() == TRSBProperties::kSerial; };

    Group("Параметры связи TCP");
    EnableWhen(Text("IP адрес сервера:", settings.ServerIP), overTcp);
    TKmxIntNumberEdit& port = Number("IP порт:", settings.KKMPort, 0, 99999);
    port.IntDecimals = 5;
    EnableWhen(port, overTcp);

    Group("Параметры кассы");
    Text("ID терминала:", settings.TerminalID).SetMaxLength(8);
    Text("ID магазина:", settings.MerchNumber).SetMaxLength(8);

    Group("Параметры связи COM");
    std::vector<TSelectItem> ports;
    for (int number = 1; number <= 32; ++number) ports.push_back({Format("COM %d", number), number});
    EnableWhen(ChoiceById("COM порт:", ports, settings.RSBPortNumber), overSerial);
    std::vector<TSelectItem> speeds;
    for (const int index : {3, 5, 6, 7, 8, 9, 11, 12}) {
        speeds.push_back({Format("%u бод", SerialBaudRates[index]), index});
    }
    EnableWhen(ChoiceById("Скорость:", speeds, settings.RSBPortSpeed), overSerial);
    EnableWhen(ChoiceById("Битов данных:", Items({{"6 бит", 2}, {"7 бит", 3}, {"8 бит", 4}}), settings.RSBPortDataBits),
               overSerial);
    std::vector<TSelectItem> parities;
    for (int index = 0; index < 4; ++index) parities.push_back({SerialParityCaptions[index], index});
    EnableWhen(ChoiceById("Четность:", parities, settings.RSBPortParity), overSerial);
    EnableWhen(
        ChoiceById("Стоповые биты:", Items({{"1 бит", 0}, {"1.5 бит", 1}, {"2 бит", 2}}), settings.RSBPortStopBits),
        overSerial);
    EndGroup();
}
