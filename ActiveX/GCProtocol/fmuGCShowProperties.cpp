#include "ActiveX/GCProtocol/fmuGCShowProperties.h"

namespace {

constexpr char kAddParamLabel[] = "Дополнительные параметры командной строки:";

}  // namespace

TfrmGCShowProperties::TfrmGCShowProperties(TGCProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Золотая корона\"") {
    Text(kAddParamLabel, settings.AddParam).SetMaxLength(200);
}

TfrmGCSCShowProperties::TfrmGCSCShowProperties(TGCSCProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Золотая корона: Магазинные карты\"") {
    CardReaderRow(settings.TypeCardReader);
    Text("Идентификатор товара для суммы, внесенной на карту:", settings.WareCode).SetMaxLength(64);

    // The boxes edit a copy of the set, which is taken before they load and given back after they store.
    Bind(
        [this, &settings] {
            for (int kind = 0; kind < kGCSCCardTypes; ++kind) kinds_[kind] = settings.IsCardEnabled(kind);
        },
        {});
    Group("Используемые типы карт:");
    for (int kind = 0; kind < kGCSCCardTypes; ++kind) Check(GCSCCardTypeNames[kind], kinds_[kind]);
    EndGroup();
    Bind({}, [this, &settings] {
        for (int kind = 0; kind < kGCSCCardTypes; ++kind) settings.SetCardEnabled(kind, kinds_[kind]);
    });

    TCheckBox& replace = Check("Замена идентификаторов недисконтируемых товаров:", settings.NeedReplaceWareCode);
    TEdit& special = Text("Специальный артикул для недисконтируемых товаров:", settings.SpecialWareCode);
    special.SetMaxLength(64);
    EnableWhen(special, [&replace] { return replace.Checked(); });
    Text(kAddParamLabel, settings.AddParam).SetMaxLength(200);
}
