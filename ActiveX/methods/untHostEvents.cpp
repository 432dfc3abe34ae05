#include "ActiveX/methods/untHostEvents.h"

#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

namespace {

void LogValue(const std::string& name, const std::string& value) {
    LogWriteMode(name + " = " + value, TLogMode::Plain);
}

}  // namespace

TComPtr<IRemitraEvents> THostEvents::Sink() const {
    auto sink = methods_.GetEvents();
    if (!sink) throw EErrorDrv(kResultBadValue, {.Description = "Не указан интерфейс RemitraEvents!"});
    return sink;
}

std::string THostEvents::ShowInputDialog(TInputDialog dialog, std::string_view prompt, std::string_view mask) const {
    TBstr answer;
    OleCall([&] {
        return Sink()->ShowInputDialog(static_cast<LONG>(dialog), StrToWideStr(prompt).Get(), StrToWideStr(mask).Get(),
                                       answer.Put());
    });
    return WideStrToStr(answer.Get());
}

bool THostEvents::RequestRegisterWare(const TWare& ware) const {
    LogWriteMode("RequestRegisterWare:");
    LogValue("WareName", ware.Name);
    LogValue("WareID", ware.ID);
    LogValue("Summ", FloatToStr(ware.Price));
    LogValue("ServicePayID", ware.LoggedPayID);
    LONG result = -1;
    OleCall([&] {
        return Sink()->RegisterWare(StrToWideStr(ware.Name).Get(), StrToWideStr(ware.ID).Get(), ware.Price, 1,
                                    StrToWideStr(ware.ServicePayID).Get(), &result);
    });
    LogWriteMode(Format("Result = %d", result));
    return result == 0;
}

int THostEvents::SelectProvider(IProviders* providers, IPinPayDelegate* delegate) const {
    LONG index = -1;
    OleCall([&] { return Sink()->SelectProvider(providers, delegate, &index); });
    return index;
}

std::optional<double> THostEvents::RequestSummDialog(const TSumQuestion& question) const {
    LogWriteMode("RequestSummDialog:");
    LogValue("MinSum", FloatToStr(question.MinSum));
    LogValue("MaxSum", FloatToStr(question.MaxSum));
    LogValue("StepSum", FloatToStr(question.StepSum));
    LogValue("DefaultSum", FloatToStr(question.DefaultSum));
    double sum = 0;
    LONG result = -1;
    const auto ask = [&] {
        return Sink()->GetSum(StrToWideStr(question.Param).Get(), StrToWideStr(question.Prompt).Get(), question.MinSum,
                              question.MaxSum, question.DefaultSum, question.StepSum, &sum, &result);
    };
    return LoggingFailure([&] { OleCall(ask); }) && result == 0 ? std::optional(sum) : std::nullopt;
}

void THostEvents::RequestRegisterTransaction() const {
    LogWriteMode("RequestRegisterTransaction...");
    LoggingFailure([&] { OleCall([&] { return Sink()->RegisterTransaction(); }); });
}

void THostEvents::RequestDisplayShow(std::string_view value, double sum) const {
    LogWriteMode("RequestDisplayShow:");
    LogWriteMode(value, TLogMode::Plain);
    LogValue("Summ", FloatToStr(sum));
    LoggingFailure([&] { OleCall([&] { return Sink()->DisplayShow(StrToWideStr(value).Get(), sum); }); });
}

void THostEvents::PrintSlip(std::string_view loggedText) const {
    LogWriteMode("RequestPrintSlip:");
    LogWriteMode(loggedText, TLogMode::Plain);
    LoggingFailure([&] { OleCall([&] { return Sink()->PrintSlip(); }); });
    methods_.Slip.Clear();
}
