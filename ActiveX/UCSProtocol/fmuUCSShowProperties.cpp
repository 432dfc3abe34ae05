#include "ActiveX/UCSProtocol/fmuUCSShowProperties.h"

TfrmUCSShowProperties::TfrmUCSShowProperties(TUCSProperties& settings)
    : TfrmProtocolProp("Параметры АС \"UCS EFTPOS\"") {
    Note("Путь к конфигурационному файлу микромодуля\r\n(относительно библиотеки ucs_ms.dll):");
    Text("", settings.CfgPath);
}
