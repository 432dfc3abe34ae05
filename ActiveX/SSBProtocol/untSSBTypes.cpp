#include "ActiveX/SSBProtocol/untSSBTypes.h"

TSSBProperties::TSSBProperties() : TCommonProperties("\\SSB_Protocol") {
    SetDefaults();
}

void TSSBProperties::Describe(TSettingsRows& rows) {
    rows.Text("ConnectionString", ConnectionString).OmitEmpty();
    rows.Text("CertSubjectName", CertSubjectName, "SUBJ:").OmitEmpty().NotEmptyInRegistry();
    rows.Number("ConnectTimeout", ConnectTimeout, 5);
    rows.Number("SendRecvTimeout", SendRecvTimeout, 30);
    rows.Number("BackgndFlushPeriod", BackgndFlushPeriod, 300);
    rows.Number("FlushTimeout", FlushTimeout, 240);
    rows.Text("Terminal", Terminal).OmitEmpty();
    rows.Text("Location", Location).OmitEmpty();
    rows.Text("PartnerID", PartnerID).OmitEmpty();
}
