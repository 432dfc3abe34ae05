#include "ActiveX/ArcusProtocol/fmuArcusShowProperties.h"

#include <climits>

TfrmArcusShowProperties::TfrmArcusShowProperties(TArcusProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Arcus\"") {
    Number("Код операции закрытия смены:", settings.CloseDayOpCode, 0, INT_MAX);
    Number("Код операции печати журнала:", settings.JournalOpCode, 0, INT_MAX);
}
