#include "ActiveX/devices/untProtocolsList.h"

#include <algorithm>

#include "ActiveX/ABGProtocol/fmuABGShowProperties.h"
#include "ActiveX/ABGProtocol/untABGMethods.h"
#include "ActiveX/APProtocol/fmuAPShowProperties.h"
#include "ActiveX/APProtocol/untAPMethods.h"
#include "ActiveX/ArcusProtocol/fmuArcusShowProperties.h"
#include "ActiveX/ArcusProtocol/untArcusMethods.h"
#include "ActiveX/AstorProtocol/fmuAstorShowProperties.h"
#include "ActiveX/AstorProtocol/untAstorMethods.h"
#include "ActiveX/BSPProtocol/fmuBSPShowProperties.h"
#include "ActiveX/BSPProtocol/untBSPMethods.h"
#include "ActiveX/CityNetProtocol/fmuCityNetShowProperties.h"
#include "ActiveX/CityNetProtocol/untCityNetMethods.h"
#include "ActiveX/CyberPlatProtocol/fmuCyberPlatShowProperties.h"
#include "ActiveX/CyberPlatProtocol/untCyberPlatMethods.h"
#include "ActiveX/EECProtocol/fmuEECShowProperties.h"
#include "ActiveX/EECProtocol/untEECMethods.h"
#include "ActiveX/EPORTProtocol/fmuEPORTShowProperties.h"
#include "ActiveX/EPORTProtocol/untEPORTMethods.h"
#include "ActiveX/EXPOProtocol/fmuEXPOShowProperties.h"
#include "ActiveX/EXPOProtocol/untEXPOMethods.h"
#include "ActiveX/FGBProtocol/fmuFGBShowProperties.h"
#include "ActiveX/FGBProtocol/untFGBMethods.h"
#include "ActiveX/GCProtocol/fmuGCShowProperties.h"
#include "ActiveX/GCProtocol/untGCMethods.h"
#include "ActiveX/GCProtocol/untGCSCMethods.h"
#include "ActiveX/GPCProtocol/fmuGPCShowProperties.h"
#include "ActiveX/GPCProtocol/untGPCMethods.h"
#include "ActiveX/GPLSProtocol/fmuGPLSShowProperties.h"
#include "ActiveX/GPLSProtocol/untGPLSMethods.h"
#include "ActiveX/GPNProtocol/untGPNMethods.h"
#include "ActiveX/ImpeksProtocol/untImpeksMethods.h"
#include "ActiveX/ManzanaProtocol/fmuManzanaShowProperties.h"
#include "ActiveX/ManzanaProtocol/untManzanaMethods.h"
#include "ActiveX/MasterABGProtocol/fmuMasterABGShowProperties.h"
#include "ActiveX/MasterABGProtocol/untMasterABGMethods.h"
#include "ActiveX/NWSBProtocol/fmuNWSBShowProperties.h"
#include "ActiveX/NWSBProtocol/untNWSBMethods.h"
#include "ActiveX/NettoCheckProtocol/untNettoCheckMethods.h"
#include "ActiveX/OSMPProtocol/untOSMPMethods.h"
#include "ActiveX/PENZCProtocol/untPENZCMethods.h"
#include "ActiveX/PTSProtocol/fmuPTSShowProperties.h"
#include "ActiveX/PTSProtocol/untPTSMethods.h"
#include "ActiveX/PULSSAEMVProtocol/fmuPULSSAEMVShowProperties.h"
#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVMethods.h"
#include "ActiveX/PULSSAProtocol/fmuPULSSAShowProperties.h"
#include "ActiveX/PULSSAProtocol/untPULSSAMethods.h"
#include "ActiveX/PinPayProtocol/fmuPinPayShowProperties.h"
#include "ActiveX/PinPayProtocol/untPinPayMethods.h"
#include "ActiveX/RSBProtocol/fmuRSBShowProperties.h"
#include "ActiveX/RSBProtocol/untRSBMethods.h"
#include "ActiveX/RUCOMProtocol/fmuRUCOMShowProperties.h"
#include "ActiveX/RUCOMProtocol/untRUCOMMethods.h"
#include "ActiveX/RumbaProtocol/fmuRumbaShowProperties.h"
#include "ActiveX/RumbaProtocol/untRumbaMethods.h"
#include "ActiveX/RusStandartProtocol/fmuRusStandartShowProperties.h"
#include "ActiveX/RusStandartProtocol/untRusStandartMethods.h"
#include "ActiveX/SBProtocol/fmuSBShowProperties.h"
#include "ActiveX/SBProtocol/untSBMethods.h"
#include "ActiveX/SKAMProtocol/untSKAMMethods.h"
#include "ActiveX/SKProtocol/fmuSKShowProperties.h"
#include "ActiveX/SKProtocol/untSKMethods.h"
#include "ActiveX/SSBProtocol/fmuSSBShowProperties.h"
#include "ActiveX/SSBProtocol/untSSBMethods.h"
#include "ActiveX/STBProtocol/fmuSTBShowProperties.h"
#include "ActiveX/STBProtocol/untSTBMethods.h"
#include "ActiveX/STSProtocol/fmuSTSShowProperties.h"
#include "ActiveX/STSProtocol/untSTSMethods.h"
#include "ActiveX/SmartConnectorProtocol/fmuSmartConnectorShowProperties.h"
#include "ActiveX/SmartConnectorProtocol/untSmartConnectorMethods.h"
#include "ActiveX/TSProtocol/fmuTSShowProperties.h"
#include "ActiveX/TSProtocol/untTSMethods.h"
#include "ActiveX/UCSProtocol/fmuUCSShowProperties.h"
#include "ActiveX/UCSProtocol/untUCSMethods.h"
#include "ActiveX/UNICOMMProtocol/fmuUNICOMMShowProperties.h"
#include "ActiveX/UNICOMMProtocol/untUNICOMMMethods.h"
#include "ActiveX/VVPProtocol/untVVPMethods.h"

namespace {

template <class ProtocolMethods>
std::unique_ptr<TMethods> Methods(int deviceNumber) {
    return std::make_unique<ProtocolMethods>(deviceNumber);
}

template <class ProtocolForm, class Settings>
std::unique_ptr<TfrmProtocolProp> Form(TCommonProperties& settings) {
    return std::make_unique<ProtocolForm>(dynamic_cast<Settings&>(settings));
}

using enum TTerminalNumberMode;

constexpr TProtocolEntry kEntries[] = {
    {"ABG-совместимые", 0, kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry,
     DeviceWhenOverridden, Methods<TABGMethods>, Form<TfrmABGShowProperties, TABGProperties>},
    {"CyberPlat: Приём платежей", 17, kUsesPaths | kUsesTimeout | kUsesOperators, DeviceWhenOverridden,
     Methods<TCyberPlatMethods>, Form<TfrmCyberPlatShowProperties, TCyberPlatProperties>},
    {"e-port: Приём платежей", 27, kUsesTimeout | kUsesOperators, DeviceWhenOverridden, Methods<TEPORTMethods>,
     Form<TfrmEPORTShowProperties, TEPORTProperties>},
    {"INPAS PULSAR EMV", 8, 0, Host, Methods<TPULSSAEMVMethods>,
     Form<TfrmPULSSAEMVShowProperties, TPULSSAEMVProperties>},
    {"INPAS PULSAR файловый", 6,
     kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry, DeviceWhenOverridden,
     Methods<TPULSSAMethods>, Form<TfrmPULSSAShowProperties, TPULSSAProperties>},
    {"INPAS SMARTSALE", 29, kUsesTimeout, Host, Methods<TSmartConnectorMethods>,
     Form<TfrmSmartConnectorShowProperties, TSmartConnectorProperties>},
    {"Manzana Loyalty", 35, kUsesTimeout, DeviceWhenOverridden, Methods<TManzanaMethods>,
     Form<TfrmManzanaShowProperties, TManzanaProperties>},
    {"NCC: UNICOMM", 15, kUsesPaths | kUsesTracksFormat | kUsesTimeout, Host, Methods<TUNICOMMMethods>,
     Form<TfrmUNICOMMShowProperties, TUNICOMMProperties>},
    {"PinPay: Приём платежей", 36, kUsesPaths | kUsesTracksFormat, Host, Methods<TPinPayMethods>,
     Form<TfrmPinPayShowProperties, TPinPayProperties>},
    {"RS.Loyalty.АСТОР (дисконтный сервер)", 32, 0, Host, Methods<TAstorMethods>,
     Form<TfrmAstorShowProperties, TAstorProperties>},
    {"UCS EFTPOS", 38, kUsesPaths, Device, Methods<TUCSMethods>, Form<TfrmUCSShowProperties, TUCSProperties>},
    {"АбсолютПлат: Приём платежей", 34, kUsesTimeout | kUsesOperators, DeviceWhenOverridden, Methods<TAPMethods>,
     Form<TfrmAPShowProperties, TAPProperties>},
    {"Альфа-Банк (\"СофтКейс SKAM\")", 26, kUsesPaths | kUsesTimeout | kUsesKeyboardEntry, Host, Methods<TSKAMMethods>},
    {"Арком Arcus II", 22, kUsesPaths, Host, Methods<TArcusMethods>, Form<TfrmArcusShowProperties, TArcusProperties>},
    {"Банк Русский Стандарт", 37, kUsesTimeout | kUsesOperators, DeviceWhenOverridden, Methods<TRusStandartMethods>,
     Form<TfrmRusStandartShowProperties, TRusStandartProperties>},
    {"Банк Санкт-Петербург", 11, kUsesPaths | kUsesTracksFormat, Host, Methods<TBSPMethods>,
     Form<TfrmBSPShowProperties, TBSPProperties>},
    {"Банковские Информационные Технологии", 2,
     kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry, DeviceWhenOverridden,
     Methods<TNWSBMethods>, Form<TfrmNWSBShowProperties, TNWSBProperties>},
    {"Бюрократ: Приём платежей", 14, kUsesPaths | kUsesTimeout | kUsesOperators, Host, Methods<TFGBMethods>,
     Form<TfrmFGBShowProperties, TFGBProperties>},
    {"Все в плюсе", 41, kUsesPaths | kUsesKeyboardEntry, Host, Methods<TVVPMethods>},
    {"Газпромбанк 15", 28, kUsesPaths, DeviceWhenOverridden, Methods<TGPNMethods>},
    {"Газпромбанк (файловый)", 1,
     kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry, DeviceWhenOverridden,
     Methods<TGPCMethods>, Form<TfrmGPCShowProperties, TGPCProperties>},
    {"ГПЛС: Приём платежей", 20, kUsesTimeout | kUsesOperators, DeviceWhenOverridden, Methods<TGPLSMethods>,
     Form<TfrmGPLSShowProperties, TGPLSProperties>},
    {"Золотая корона", 5, kUsesPaths | kUsesTracksFormat | kUsesTimeout, Host, Methods<TGCMethods>,
     Form<TfrmGCShowProperties, TGCProperties>},
    {"Золотая корона: Магазинные карты", 12, kUsesPaths | kUsesTracksFormat | kUsesTimeout, Host, Methods<TGCSCMethods>,
     Form<TfrmGCSCShowProperties, TGCSCProperties>},
    {"ИМПЭКСБАНК", 16, kUsesTracksFormat, Host, Methods<TImpeksMethods>},
    {"Мастер-Банк", 18,
     kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry | kUsesOperators,
     DeviceWhenOverridden, Methods<TMasterABGMethods>, Form<TfrmMasterABGShowProperties, TMasterABGProperties>},
    {"НЕТТО ЧЕК: Приём платежей", 21, kUsesPaths | kUsesOperators, Host, Methods<TNettoCheckMethods>},
    {"ОСМП: Приём платежей", 19, kUsesPaths | kUsesTimeout | kUsesOperators, DeviceWhenOverridden,
     Methods<TOSMPMethods>},
    {"Пенза-Карт", 10, kUsesPaths | kUsesTracksFormat | kUsesTimeout, Host, Methods<TPENZCMethods>},
    {"Платежные Терминальные Системы", 23, kUsesPaths, Host, Methods<TPTSMethods>,
     Form<TfrmPTSShowProperties, TPTSProperties>},
    {"РОСБАНК", 4, kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry, Host,
     Methods<TSTBMethods>, Form<TfrmSTBShowProperties, TSTBProperties>},
    {"Россельхозбанк", 31, kUsesTimeout, Host, Methods<TRSBMethods>, Form<TfrmRSBShowProperties, TRSBProperties>},
    {"Румба8 / 1С:Отель", 33, kUsesTracksFormat, Host, Methods<TRumbaMethods>,
     Form<TfrmRUMBAShowProperties, TRumbaProperties>},
    {"РУКАРД Rucom", 24, 0, Host, Methods<TRUCOMMethods>, Form<TfrmRUCOMShowProperties, TRucomProperties>},
    {"Сбербанк", 3, kUsesPaths | kUsesTracksFormat, Host, Methods<TSBMethods>,
     Form<TfrmSBShowProperties, TSBProperties>},
    {"Сбербанк: программа \"Спасибо от Сбербанка\"", 39, kUsesPaths, Host, Methods<TSSBMethods>,
     Form<TfrmSSBShowProperties, TSSBProperties>},
    {"ПЦ \"ЦФТ - Лояльность\"", 42, kUsesPaths, Host, Methods<TSKMethods>, Form<TfrmSKShowProperties, TSKProperties>},
    {"Ситинет", 30, kUsesPaths | kUsesTimeout, Host, Methods<TCityNetMethods>,
     Form<TfrmCityNetShowProperties, TCityNetProperties>},
    {"Системы Технологии Сопровождение", 9, kUsesPaths | kUsesTracksFormat | kUsesIdentification, Host,
     Methods<TSTSMethods>, Form<TfrmSTSShowProperties, TSTSProperties>},
    {"Транзакционные Системы (TRPOS)", 25, kUsesTimeout | kUsesKeyboardEntry, DeviceWhenOverridden, Methods<TTSMethods>,
     Form<TfrmTSShowProperties, TTSProperties>},
    {"ЭКСПОБАНК", 7, kUsesPaths | kUsesTracksFormat | kUsesTimeout | kUsesIdentification | kUsesKeyboardEntry,
     DeviceWhenOverridden, Methods<TEXPOMethods>, Form<TfrmEXPOShowProperties, TEXPOProperties>},
    {"Элком Электроник Коммерц: Приём платежей", 13, kUsesPaths | kUsesTimeout | kUsesOperators, Host,
     Methods<TEECMethods>, Form<TfrmEECShowProperties, TEECProperties>},
};

// Every system of the list is spoken: a device can be made for any of them.
static_assert(std::ranges::all_of(kEntries, [](const TProtocolEntry& entry) { return entry.MethodsClass != nullptr; }));

}  // namespace

constinit const std::span<const TProtocolEntry> ProtocolCatalogue = kEntries;

const TProtocolEntry& FindProtocol(int protocolId) {
    const auto entry = std::ranges::find(ProtocolCatalogue, protocolId, &TProtocolEntry::ProtocolID);
    if (entry == ProtocolCatalogue.end()) throw EErrorDrvProperty(kResultBadProtocol);
    return *entry;
}

TProtocolsList::TProtocolsList() {
    for (const TProtocolEntry& entry : ProtocolCatalogue) Add(std::string(entry.Name));
}
