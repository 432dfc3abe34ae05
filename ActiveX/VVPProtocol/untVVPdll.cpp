#include "ActiveX/VVPProtocol/untVVPdll.h"

#include "ActiveX/VVPProtocol/untVVPErrorConsts.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untFileHelpers.h"
#include "ActiveX/exchange/untXml.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

constexpr char kLoadFailure[] = " (не удалось загрузить библиотеку по работе с бонусной программой Все в плюс:%s)";
constexpr char kQuietLoadFailure[] = "Error loading cbposlib1.dll:";

// The library's texts are its own: it may give none at all.
std::string Copied(const char* text) {
    return text ? text : "";
}

std::string FromUtf8(const char* text) {
    return WideToAnsi(DecodeText(Copied(text), CP_UTF8));
}

std::string Decimal(std::int64_t number) {
    return std::to_string(number);
}

// A document for the library, in a file of a name that the system's temporary-file service makes unique in the
// library's folder, so that two tills sharing the folder keep apart. The file goes when its owner does: the names of
// that service run out at 65,535.
class TVVPDocumentFile {
public:
    explicit TVVPDocumentFile(const std::string& folder) {
        char path[MAX_PATH];
        if (!GetTempFileNameA(folder.c_str(), "", 0, path)) RaiseLastError(folder + ": ");
        path_ = path;
    }
    TVVPDocumentFile(const TVVPDocumentFile&) = delete;
    TVVPDocumentFile& operator=(const TVVPDocumentFile&) = delete;
    ~TVVPDocumentFile() {
        if (kept_) return;
        DeleteFileA(path_.c_str());
        if (!companion_.empty()) DeleteFileA(companion_.c_str());
    }

    // For a file that holds what the programme did and that was not read: it stays where it is.
    void Keep() {
        kept_ = true;
        LogWriteMode("Ответ программы не прочитан и оставлен в " + path_);
    }

    const std::string& Path() const { return path_; }
    // All that the library is told: it looks for the file in its own folder.
    std::string Name() const { return path_.substr(path_.rfind('\\') + 1); }

    void Write(std::string_view document) const { WriteStrToFile(path_, document); }
    // The same document beside it, under the name followed by "1".
    void WriteCompanion(std::string_view document) {
        companion_ = path_ + '1';
        WriteStrToFile(companion_, document);
    }

private:
    std::string path_;
    std::string companion_;
    bool kept_ = false;
};

std::string BillDocument(std::string_view waresData) {
    using enum TWareField;
    TXmlElement bill("bill");
    TXmlElement& goods = bill.Add("goodList");
    std::int64_t total = 0;
    size_t count = 0;
    for (const TWareLine& ware : ReadWares(waresData)) {
        const std::int64_t cost = ToKopecks(ware.Number(DiscountedSum));
        goods.Add("good")
            .Attribute("productCode", ware.Text(Code))
            .Attribute("positionCost", Decimal(cost))
            .Attribute("cnt", Decimal(Round(ware.Number(Quantity) * 1000)))
            .Attribute("orderNum", ware.Text(Position))
            .Attribute("title", ware.Text(Name));
        total += cost;
        ++count;
    }
    bill.Attribute("totalSum", Decimal(total))
        .Attribute("orderLen", Decimal(count))
        .Attribute("billDate", FormatDateTime("yyyy-mm-dd\"T\"hh\":\"nn\":\"ss.zzz", Now()))
        .Attribute("billNum", "1");
    return bill.Document(TXmlEncoding::Utf8, TXmlLayout::Indented);
}

std::string CashBackDocument(std::string_view waresData) {
    using enum TWareField;
    TXmlElement cashBack("cashback");
    for (const TWareLine& ware : ReadWares(waresData)) {
        cashBack.Add("good")
            .Attribute("sum", Decimal(ToKopecks(ware.Number(DiscountedSum))))
            .Attribute("cnt", Decimal(Round(ware.Number(Quantity) * 1000)))
            .Attribute("pos", ware.Text(Position));
    }
    return cashBack.Document(TXmlEncoding::Utf8, TXmlLayout::Indented);
}

TVVPAnswer LoadResponseXML(const std::string& path, std::string_view waresData) {
    LogWriteMode("LoadResponseXML...");
    return ReadVVPAnswer(ParseXml(ReadWholeFile(path)).FirstChild(), ReadWares(waresData).size());
}

}  // namespace

TVVPdll::~TVVPdll() {
    try {
        UnloadDll();
    } catch (const std::exception&) {
        // Its description is in the log already, and nobody is left to hear of it.
    }
}

void TVVPdll::LoadDll(bool quiet) {
    if (library_) return;
    LogWriteMode("LoadDll...");
    if (quiet) {
        if (!LoadQuietly(library_, DllName, kQuietLoadFailure)) return;
    } else {
        LoadOnce(library_, DllName, kLoadFailure);
    }
    LogWriteMode("BPOSInit...");
    const int result = library_->BPOSInit();
    if (result >= 0) return;
    // Left loaded, it would stay uninitialised until the driver is unloaded.
    library_.reset();
    if (quiet) {
        LogWriteMode(Format("%s BPOSInit %d", kQuietLoadFailure, result));
    } else {
        RaiseProtocolError(VVPErrorTable, Decimal(result));
    }
}

void TVVPdll::UnloadDll() {
    if (!library_) return;
    LogWriteMode("BPOSClean...");
    const int result = library_->BPOSClean();
    LogWriteMode("UnloadDll...");
    library_.reset();
    if (result < 0) RaiseProtocolError(VVPErrorTable, Decimal(result));
}

const TVVPdll::TLibrary& TVVPdll::Library() {
    LoadDll(false);
    return *library_;
}

template <class Reply, class Steps>
Reply TVVPdll::InTransaction(const TVVPCustomer& customer, Steps steps) {
    const TLibrary& library = Library();
    Reply reply;
    LogWriteMode("CreateTransaction...");
    reply.Code = library.CreateTransaction(customer.Card.c_str(), customer.User.c_str());
    LogWriteMode("CreateTransaction Result: " + Decimal(reply.Code));
    if (reply.Code < 0) return reply;
    const ScopeExit close([&] {
        LogWriteMode("CloseTransaction...");
        library.CloseTransaction();
    });
    steps(library, reply);
    return reply;
}

std::string TVVPdll::ReadReceipt(const TLibrary& library) {
    const std::string header = FromUtf8(library.getReceiptHeaderPtr());
    const std::string body = FromUtf8(library.getReceiptBodyPtr());
    return header + kLineBreak + body + kLineBreak + FromUtf8(library.getReceiptFooterPtr());
}

TVVPReply TVVPdll::Balance(const TVVPCustomer& customer) {
    return InTransaction<TVVPReply>(customer, [](const TLibrary& library, TVVPReply& reply) {
        LogWriteMode("BalanceProc...");
        reply.Code = library.BalanceProc();
        LogWriteMode("BalanceProcRes: " + Decimal(reply.Code));
        // A card that is not active has nothing to show yet; a refusal may still explain itself.
        if (reply.Code != kVVPNotActivated) reply.Receipt = ReadReceipt(library);
    });
}

TVVPActivation TVVPdll::Activation(const TVVPCustomer& customer, const char* kind, const std::string& friendCard,
                                   std::int32_t amount) {
    return InTransaction<TVVPActivation>(customer, [&](const TLibrary& library, TVVPActivation& reply) {
        LogWriteMode("AvtivationProc...");
        const char* friendOrNone = friendCard.empty() ? nullptr : friendCard.c_str();
        reply.Code = library.ActivationProc(kind, nullptr, amount, "GLOBAL", friendOrNone);
        if (reply.Code < 0) return;
        reply.Amount = library.GetActivationAmount();
        LogWriteMode("ActivationAmount..." + Decimal(*reply.Amount));
        reply.Receipt = ReadReceipt(library);
    });
}

TVVPReply TVVPdll::Deposit(const TVVPCustomer& customer, std::int32_t amount) {
    return InTransaction<TVVPReply>(customer, [&](const TLibrary& library, TVVPReply& reply) {
        LogWriteMode("DepositProc...");
        reply.Code = library.DepositProc(amount);
        if (reply.Code >= 0) reply.Receipt = ReadReceipt(library);
    });
}

TVVPReply TVVPdll::Exchange(const TVVPCustomer& customer, const std::string& replacementCode) {
    return InTransaction<TVVPReply>(customer, [&](const TLibrary& library, TVVPReply& reply) {
        LogWriteMode("ExchangeProc...");
        reply.Code = library.ExchangeProc(replacementCode.c_str());
        if (reply.Code < 0) return;
        LogWriteMode("GetReceipt...");
        reply.Receipt = ReadReceipt(library);
    });
}

TVVPReply TVVPdll::LinkCard(const TVVPCustomer& customer, const std::string& existingCard) {
    return InTransaction<TVVPReply>(customer, [&](const TLibrary& library, TVVPReply& reply) {
        LogWriteMode("LinkCardProc...");
        reply.Code = library.LinkCardProc(existingCard.c_str());
        if (reply.Code < 0) return;
        LogWriteMode("LinkCardProc res: " + Decimal(reply.Code));
        reply.Receipt = ReadReceipt(library);
    });
}

TVVPPayment TVVPdll::Payment(const TVVPCustomer& customer, std::string_view waresData, const std::string& folder,
                             bool spend) {
    // It outlives the transaction, which the library may need its document for.
    std::optional<TVVPDocumentFile> file;
    return InTransaction<TVVPPayment>(customer, [&](const TLibrary& library, TVVPPayment& reply) {
        file.emplace(folder);
        file->Write(BillDocument(waresData));
        const std::string name = file->Name();
        LogWriteMode("XML2JSON... " + name);
        if ((reply.Code = library.XML2JSON(name.c_str())) < 0) return;
        LogWriteMode("PaymentProc...");
        if ((reply.Code = library.PaymentAndConfirmProc(spend ? 1 : 0, name.c_str())) < 0) return;
        // The points have moved: the file that is to hold the answer goes only once the answer has been read from it.
        ScopeExit keep([&] { file->Keep(); });
        reply.Receipt = ReadReceipt(library);
        LogWriteMode("JSON2XML... " + name);
        if ((reply.Code = library.JSON2XML(name.c_str())) < 0) return;
        reply.Answer = LoadResponseXML(file->Path(), waresData);
        keep.Dismiss();
        LogWriteMode("RRN...");
        reply.ReferenceNumber = Copied(library.getRRN());
    });
}

TVVPCashBack TVVPdll::CashBack(const TVVPCustomer& customer, std::string_view waresData, const std::string& folder,
                               const std::string& referenceNumber) {
    std::optional<TVVPDocumentFile> file;
    return InTransaction<TVVPCashBack>(customer, [&](const TLibrary& library, TVVPCashBack& reply) {
        file.emplace(folder);
        const std::string document = CashBackDocument(waresData);
        file->Write(document);
        file->WriteCompanion(document);
        const std::string name = file->Name();
        LogWriteMode("XML2JSON... " + name);
        if ((reply.Code = library.XML2JSON(name.c_str())) < 0) return;
        LogWriteMode("CashBackProc...");
        if ((reply.Code = library.CashBackProc(referenceNumber.c_str(), name.c_str())) < 0) return;
        reply.Returned = library.GetCashBackResult();
        LogWriteMode("CashBackResult: " + Decimal(*reply.Returned));
    });
}

std::string TVVPdll::GetErrorText(int code) {
    const TLibrary& library = Library();
    LogWriteMode("GetErrorMessage " + Decimal(code));
    std::string text = FromUtf8(library.GetErrorMessage(code));
    LogWriteMode("GetErrorMessage Result: " + text);
    return text;
}
