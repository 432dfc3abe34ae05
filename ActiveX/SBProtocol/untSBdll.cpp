#include "ActiveX/SBProtocol/untSBdll.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Text.h"

namespace {

TSBAnswer Request(TTransType transType, double amount) {
    TSBAnswer request{.Kopecks = ToKopecksIn<std::uint32_t>(amount)};
    if (transType == TTransType::Sale) request.Operation = TSBOperation::Payment;
    if (transType == TTransType::Refund) request.Operation = TSBOperation::Refund;
    return request;
}

std::string TakeChequeText(char* block) {
    const TOwner<HGLOBAL, GlobalFree> owner(block);
    return block ? block : "";
}

template <class Record>
TSBAuthorization Call(const TExport<int(char*, Record*)>& entry, std::string& track2, const TSBAnswer& request) {
    Record record{};
    static_cast<TSBAnswer&>(record) = request;
    LogWriteMode("g_authorize()...");
    entry(track2.data(), &record);
    LogWriteMode("g_authorize complete");
    std::string cheque = TakeChequeText(record.Cheque);
    TSBAuthorization result = ReadAuthAnswer(record);
    result.ChequeText = std::move(cheque);
    return result;
}

}  // namespace

const TSBdll::TLibrary& TSBdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе со Сбербанком:%s)");
}

TSBAuthorization TSBdll::Authorize(std::string track2, TTransType transType, double amount) {
    const TLibrary& library = Load();
    const TSBAnswer request = Request(transType, amount);
    return library.Authorize10 ? Call(library.Authorize10, track2, request) : Call(library.Authorize4, track2, request);
}

TSBDayClose TSBdll::CloseDay() {
    const TLibrary& library = Load();
    TSBAnswer answer{};
    LogWriteMode("g_close_day...");
    library.CloseDay(&answer);
    LogWriteMode("g_close_day complete");
    return {StripLeadingZeros(CharArrayToStr(answer.ResponseCode)), TakeChequeText(answer.Cheque)};
}
