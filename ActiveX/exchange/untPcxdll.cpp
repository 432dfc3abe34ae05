#include "ActiveX/exchange/untPcxdll.h"

#include <iterator>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untPcxFields.h"
#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"

namespace {

// A reference number is these members of a transaction, joined by commas.
constexpr const char* kReferenceMembers[] = {"ID", "Terminal", "Location", "PartnerID", "DateTime"};
constexpr const char* kOriginalMembers[] = {"OrigID", "OrigTerminal", "OrigLocation", "OrigPartnerID"};

// The client did not start. A quiet load logs the message; any other reports the reason.
struct EPcxNotStarted : std::runtime_error {
    EPcxNotStarted(const std::string& message, const std::string& reason) : runtime_error(message), Reason(reason) {}
    explicit EPcxNotStarted(const std::string& message) : EPcxNotStarted(message, message) {}

    std::string Reason;
};

TOleObject CreateClient() {
    try {
        return TOleObject::Create("cft.winpcx.1");
    } catch (const EOleSysError&) {
        throw EPcxNotStarted("Error creating PCX object",
                             "Не удалось создать объект PCX - проверьте установлен ли PCX");
    }
}

TOleObject AsPcxObject(const TVariant& value) {
    const TOleObject object(value);
    if (!object) throw EErrorDrv(kResultLibraryError, {.Extra = " (Ошибка при работе с объектами PCX)"});
    return object;
}

std::vector<std::string> SplitReference(std::string_view referenceNumber) {
    std::vector<std::string> pieces = SplitByChars(referenceNumber, ",");
    pieces.resize(std::size(kReferenceMembers));
    return pieces;
}

void PutCard(const TOleObject& target, const TPcxCard& card) {
    target.Put("ClientID", card.ClientID);
    target.Put("ClientIDType", card.ClientIDType);
}

void AddItem(const TOleObject& request, std::string_view collection, const TOleObject& item) {
    LogWriteMode(Format("Request.%s.AddItem(Item)...", collection));
    request.Object(collection).Call("AddItem", item);
}

}  // namespace

void TPcxSettings::DescribePcx(TSettingsRows& rows) {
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

TPcxTransaction TPcxResponse::Transaction() const {
    const TOleObject transaction = AsPcxObject(response_.Get("Transaction"));
    std::string reference;
    for (const char* member : kReferenceMembers) reference += transaction.Get(member).AsString() + ',';
    reference.pop_back();

    const TPcxMoment moment = ReadPcxMoment(transaction.Get("DateTime").AsString());
    return {
        .Terminal = transaction.Get("Terminal").AsString(),
        .Date = moment.Date,
        .Time = moment.Time,
        .ReferenceNumber = reference,
    };
}

bool TPcxResponse::CardActive() const {
    const auto state = CardInfo("CS", "S", "N");
    return state && state->AsString() == "A";
}

std::optional<double> TPcxResponse::Amount(const char* name, const char* code1, const char* code2) const {
    const auto hundredths = CardInfo(name, code1, code2);
    return hundredths ? std::optional(hundredths->AsFloat() / 100) : std::nullopt;
}

TPcxChequeAnswer TPcxResponse::ChequeAnswer(const char* bonusItem) const {
    LogWriteMode(
        Format("ResponseCode: %d; Description: %s\r\nFilling return arguments...", Result.Code, Result.Description));
    return {
        .Result = Result,
        .Bonus = bonusItem && Result.Succeeded() ? Amount(bonusItem, "C", "N") : std::nullopt,
        .ChequeMessage = ChequeMessage(),
        .Transaction = Transaction(),
    };
}

std::optional<TVariant> TPcxResponse::CardInfo(const char* name, const char* code1, const char* code2) const {
    const TOleObject item = pcx_.Object("FindCardInfoItem", response_.Get("CardInfo"), name, code1, code2);
    return item ? std::optional(item.Get("Value")) : std::nullopt;
}

void TPcxdll::LoadDll(bool quiet) {
    LogWriteMode("LoadDll...");
    if (!LoadCardLibrary(quiet) || pcx_) return;
    try {
        StartClient();
    } catch (const EPcxNotStarted& failure) {
        if (!quiet) throw EErrorDrv(kResultLibraryError, {.Extra = InParentheses(failure.Reason)});
        LogWriteMode(failure.what());
    } catch (const std::exception& failure) {
        if (!quiet) throw;
        LogWriteMode(failure.what());
    }
}

void TPcxdll::StartClient() {
    pcx_ = CreateClient();
    ScopeExit unload([this] { UnloadDll(); });
    pcx_.Put("ConnectionString", Settings.ConnectionString);
    pcx_.Put("CertSubjectName", Settings.CertSubjectName);
    pcx_.Put("ConnectTimeout", Settings.ConnectTimeout);
    pcx_.Put("SendRecvTimeout", Settings.SendRecvTimeout);
    pcx_.Put("BackgndFlushPeriod", Settings.BackgndFlushPeriod);
    pcx_.Put("Terminal", Settings.Terminal);
    pcx_.Put("Location", Settings.Location);
    pcx_.Put("PartnerID", Settings.PartnerID);
    pcx_.Put("FlushTimeout", Settings.FlushTimeout);
    if (pcx_.Call("Init").AsInteger() != 0) throw EPcxNotStarted("Ошибка инициализации");
    if (pcx_.Call("EnableBkgndFlush", 1).AsInteger() < 0) throw EPcxNotStarted("Ошибка выполнения EnableBkgndFlush");
    unload.Dismiss();
}

void TPcxdll::UnloadDll() {
    LogWriteMode("UnloadDll...");
    try {
        if (const TOleObject pcx = std::exchange(pcx_, {})) pcx.Call("Finalize");
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
}

void TPcxdll::ApplySettings(const std::string& folder) {
    SetDllName(folder);
    // A loaded client talks to the centre in the background, which a program that only edits settings must not start.
    if (ExtractFileName(GetModuleName(nullptr)) != "TalvernAdmin.exe") LoadDll(true);
}

TPcxResponse TPcxdll::GetInfo(const TPcxCard& card, const TPcxParams& params) const {
    const TOleObject response = Create("CreateAuthResponse");
    const TOleObject request = Create("CreateInfoRequest");
    PutCard(request, card);
    AddExtensions(request, params);
    return Respond(response, pcx_.Call("GetInfo_V1", request, response));
}

TPcxResponse TPcxdll::AuthPoints(const TPcxCard& card, const TPcxCheque& cheque) const {
    return Authorize("AuthPoints_V1", card, cheque, true);
}

TPcxResponse TPcxdll::Activate(const TPcxCard& card, const TPcxCheque& cheque) const {
    return Authorize("Activate", card, cheque, false);
}

TPcxResponse TPcxdll::AuthGift(const TPcxCard& card, const TPcxCheque& cheque) const {
    return Authorize("AuthGift", card, cheque, false);
}

TPcxResponse TPcxdll::Authorize(std::string_view operation, const TPcxCard& card, const TPcxCheque& cheque,
                                bool flagged) const {
    LogWriteMode("Create Auth request & response...");
    const TOleObject request = Create("CreateAuthRequest");
    const TOleObject response = Create("CreateAuthResponse");
    Describe(request, card, cheque);
    LogWriteMode(Format("PCX.%s...", operation));
    return Respond(response,
                   flagged ? pcx_.Call(operation, request, response, 0) : pcx_.Call(operation, request, response));
}

TPcxResponse TPcxdll::Refund(const TPcxCard& card, const TPcxCheque& cheque, const std::string& referenceNumber) const {
    LogWriteMode("Create Refund request & response...");
    const TOleObject request = Create("CreateRefundRequest");
    const TOleObject response = Create("CreateRefundResponse");
    LogWriteMode("AReferenceNumber = " + referenceNumber);
    const std::vector<std::string> pieces = SplitReference(referenceNumber);
    for (size_t index = 0; index < std::size(kOriginalMembers); ++index) {
        request.Put(kOriginalMembers[index], pieces[index]);
        LogWriteMode(Format("Request.%s = %s", kOriginalMembers[index], pieces[index]));
    }
    Describe(request, card, cheque);
    LogWriteMode("PCX.Refund_V1...");
    return Respond(response, pcx_.Call("Refund_V1", request, response, 0));
}

TPcxResult TPcxdll::Reverse(const TPcxCard& card, std::string_view referenceNumber) {
    LoadDll(false);
    LogWriteMode("Reverse...");
    const TOleObject transaction = Create("CreateTransaction");
    PutCard(transaction, card);
    const std::vector<std::string> pieces = SplitReference(referenceNumber);
    for (size_t index = 0; index < pieces.size(); ++index) transaction.Put(kReferenceMembers[index], pieces[index]);
    return ResultOf(pcx_.Call("Reverse", transaction), "Не удалось выполнить отмену тразакции: ");
}

TOleObject TPcxdll::Create(std::string_view factory) const {
    LogWriteMode(Format("PCX.%s...", factory));
    return AsPcxObject(pcx_.Call(factory));
}

void TPcxdll::Describe(const TOleObject& request, const TPcxCard& card, const TPcxCheque& cheque) const {
    PutCard(request, card);
    request.Put("Amount", std::to_string(cheque.Kopecks));
    request.Put("Currency", cheque.Currency);
    LogWriteMode("Request.ClientID: " + MaskCardNumber(card.ClientID));
    LogWriteMode(Format("Request.ClientIDType: %d", card.ClientIDType));
    LogWriteMode(Format("Request.Amount: %d", cheque.Kopecks));
    LogWriteMode("Request.Currency: " + cheque.Currency);

    for (const TPcxCheque::TItem& ware : cheque.Items) {
        const TOleObject item = Create("CreateChequeItem");
        item.Put("Product", ware.Product);
        item.Put("Amount", std::to_string(ware.Kopecks));
        item.Put("Quantity", ware.Quantity);
        AddItem(request, "Cheque", item);
    }
    AddExtensions(request, cheque.Params);
    for (const TPcxCheque::TPayment& payment : cheque.Payments) {
        const TOleObject item = Create("CreatePaymentItem");
        item.Put("PayMeans", payment.PayMeans);
        item.Put("Amount", std::to_string(payment.Kopecks));
        AddItem(request, "Payment", item);
    }
}

void TPcxdll::AddExtensions(const TOleObject& request, const TPcxParams& params) const {
    AddExtension(request, "cheque_msg_req", {{"msg_req", "y"}});
    AddExtension(request, "PURCHASE_EXT_PARAMS", params);
}

void TPcxdll::AddExtension(const TOleObject& request, const std::string& type, const TPcxParams& params) const {
    const TOleObject item = Create("CreateExtension");
    item.Put("Type", type);
    LogWriteMode("Item.Type: " + type);
    item.Put("Critical", 1);
    LogWriteMode("Item.Critical: 1");
    for (const auto& [name, value] : params) {
        LogWriteMode(Format("Item.AddParam(%s)...", name));
        item.Call("AddParam", name, value);
    }
    AddItem(request, "Extensions", item);
}

TPcxResponse TPcxdll::Respond(const TOleObject& response, const TVariant& code) const {
    return {pcx_, response, ResultOf(code, "Не удалось выполнить операцию: ")};
}

TPcxResult TPcxdll::ResultOf(const TVariant& code, const std::string& failure) const {
    TPcxResult result{code.AsInteger()};
    if (!result.Succeeded()) result.Description = failure + pcx_.Call("GetErrorMessage", result.Code).AsString();
    return result;
}
