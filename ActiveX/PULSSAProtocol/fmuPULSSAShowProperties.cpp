/*
 * Builds the settings form row by row over the caller's settings object, with the PIN pad's
 * parameters on a subform of their own.
 */
#include "ActiveX/PULSSAProtocol/fmuPULSSAShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

TfrmPULSSAShowProperties::TfrmPULSSAShowProperties(TPULSSAProperties& settings)
    : TfrmProtocolProp("Параметры АС \"INPAS PULSAR\"") {
    Text("ID терминала:", settings.TerminalID);
    Text("ID магазина:", settings.MerchNumber).SetMaxLength(16);
    CardReaderRow(settings.TypeCardReader);
    Check("Использовать МАС-подпись", settings.EnableMAC);
    Subform<TfrmPINPadVeryFone1000>("PIN-пад...", settings.PINPadParams);
}
