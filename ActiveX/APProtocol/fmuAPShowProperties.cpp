#include "ActiveX/APProtocol/fmuAPShowProperties.h"

TfrmAPShowProperties::TfrmAPShowProperties(TAPProperties& settings)
    : TfrmProtocolProp("Параметры АС \"АбсолютПлат\"", TFormStyle::NoCloseBox) {
    constexpr int kColumns = 30;
    Text("IP-адрес сервера:", settings.URL).Columns = kColumns;
}
