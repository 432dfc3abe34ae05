#include "bench/Calls.h"

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "tests/support/FailureTable.h"

BoundCalls::BoundCalls(IDispatch* object, std::vector<Call> calls) : object_(object), calls_(std::move(calls)) {
    for (const Call& call : calls_) {
        const TBstr name = StrToWideStr(call.Member);
        LPOLESTR names = name.Get();
        OleCheck(object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &ids_.emplace_back()));
    }
}

void BoundCalls::operator()() {
    for (size_t i = 0; i < calls_.size(); ++i) {
        Call& call = calls_[i];
        const UINT count = call.Kind == DISPATCH_PROPERTYPUT;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS arguments{&call.Value, &named, count, count};
        TVariant result;
        OleCheck(object_->Invoke(ids_[i], IID_NULL, LOCALE_USER_DEFAULT, call.Kind, &arguments, &result, {}, {}));
        if (call.Kind == DISPATCH_METHOD && result.lVal != 0) {
            throw std::runtime_error(Format("%s returned %d", call.Member, result.lVal));
        }
    }
}

TLibraryHandle InstallSberbank() {
    // Not through PilotLibrary, which would record every call.
    const std::string built = GetModulePath() + "..\\tests\\pilot_new.dll", copy = TestFolder("AC") + "pilot_nt.dll";
    if (!CopyFileA(built.c_str(), copy.c_str(), TRUE)) RaiseLastError(built + ": ");
    return TLibraryHandle(LoadLibraryA(copy.c_str()));
}

std::vector<Call> SberbankSale(Driver& driver) {
    std::vector calls{Put("OperationType", 0),
                      Put("Sum", 1234.56),
                      Method("PrepareOnLineAuthorization"),
                      Put("DataTracks", ';' + kTestTrack + '?'),
                      Method("OnLineAuthorization"),
                      Get("TextCount")};
    BoundCalls(driver.Object(), calls)();
    EXPECT_THAT(driver.Slip(), testing::Contains("ОДОБРЕНО"));
    for (int line = 0; line < driver.GetInt("TextCount"); ++line) {
        calls.insert(calls.end(), {Put("TextIndex", line), Get("Text")});
    }
    return calls;
}
