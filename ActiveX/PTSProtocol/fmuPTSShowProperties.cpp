#include "ActiveX/PTSProtocol/fmuPTSShowProperties.h"

#include "common/rtl/Format.h"

TfrmPTSShowProperties::TfrmPTSShowProperties(TPTSProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Платежные терминальные системы\"") {
    CardReaderRow(settings.TypeCardReader);
    ChoiceById("Транзакция возврата:", {{"Возврат (21h)", 4}, {"Отмена (22h)", 9}}, settings.RefundTrans);
    Group("PIN-пад");
    std::vector<TSelectItem> ports;
    for (int port = 1; port <= 32; ++port) ports.push_back({Format("COM %d", port), port});
    ChoiceById("COM порт:", std::move(ports), settings.PINPadParams.PortNumber);
    std::vector<TSelectItem> speeds;
    for (const int baud : {9600, 14400, 19200, 38400, 57600, 115200}) speeds.push_back({Format("%d бод", baud), baud});
    ChoiceById("Скорость:", std::move(speeds), settings.PINPadParams.PortSpeed);
    EndGroup();
}
