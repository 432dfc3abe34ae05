#include "ActiveX/SmartConnectorProtocol/fmuSmartConnectorShowProperties.h"

#include "ActiveX/SmartConnectorProtocol/fmuTerminal.h"

TfrmSmartConnectorShowProperties::TfrmSmartConnectorShowProperties(TSmartConnectorProperties& settings)
    : TfrmProtocolProp("Параметры АС \"INPAS SMARTSALE\"") {
    Text("ID терминала:", settings.TerminalID);
    ChoiceById("Формирование слипа:",
               {{"Средствами драйвера и АС", kSlipDriverAndCentre},
                {"Средствами драйвера", kSlipDriver},
                {"Cредствами АС", kSlipCentreCopies}},
               settings.TypeAddText);
    Check("Печатать слипы при отказах:", settings.PrintErrorSlips);
    Subform<TfrmTerminal>("Настройка терминала...", settings.PINPadProps);
}
