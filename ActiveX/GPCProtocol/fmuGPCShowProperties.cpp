#include "ActiveX/GPCProtocol/fmuGPCShowProperties.h"

#include "common/rtl/Format.h"

TfrmGPCShowProperties::TfrmGPCShowProperties(TGPCProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Газпромбанк\"") {
    Group("PIN-пад");
    std::vector<TSelectItem> ports;
    for (int port = 1; port <= 32; ++port) ports.push_back({Format("COM %d", port), port});
    ChoiceById("COM порт:", std::move(ports), settings.PINPadParams.PortNumber);
    EndGroup();
}
