#include "ActiveX/operators/untOperatorProperties.h"

#include <stdexcept>

#include "ActiveX/base/untErrors.h"
#include "common/KmxNumUtils.h"
#include "common/rtl/Format.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxSelectString.h"

namespace {

constexpr double kKopeck = 0.01;

// A sum that is left after a commission may miss its limit by floating-point noise alone.
bool Reaches(double sum, double limit) {
    constexpr double kNoise = 0.00001;
    return sum > limit - kNoise;
}

int AskWayOfCharging(const TCharge& included, const TCharge& added) {
    constexpr int kWidth = 640;
    const auto line = [](const TCharge& charge) {
        return Format("Зачислить %.2f р., + комиссия %.2f р. = %.2f р.", charge.Sum, charge.Commission,
                      charge.Sum + charge.Commission);
    };
    const auto way =
        SelectString({{line(included), TOperatorProperties::kIncluded}, {line(added), TOperatorProperties::kAdded}},
                     "Выберите тип начисления комиссии", false, TOperatorProperties::kIncluded, {}, kWidth);
    if (!way) throw EErrorDrv(kResultInterrupted);
    return *way;
}

void ConfirmSum(double sum) {
    if (ShowMessageBox(Format("Вы уверены, что хотите зачислить %.2f р.?", sum), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        throw EErrorDrv(kResultInterrupted);
    }
}

}  // namespace

TOperatorProperties::TOperatorProperties() {
    SetDefaults();
}

void TOperatorProperties::Describe(TSettingsRows& rows) {
    rows.Text("Code", Code);
    rows.Text("Name", Name, "Новый оператор");
    rows.Float("MinSum", MinSum, 1);
    rows.Float("MaxSum", MaxSum, 30000);
    rows.Float("Commission", Commission, 0);
    rows.Text("FullName", FullName);
    rows.Number("CommissionType", CommissionType, kPercentage);
    rows.Number("CommissionAddition", CommissionAddition, kAdded);
    rows.Float("CommissionRounding", CommissionRounding, kKopeck);
    rows.Float("AddReqSum", AddReqSum, 30000);
    rows.Text("Mask", Mask, "(###)###-##-##");
    rows.Text("SumWareCode", SumWareCode);
    rows.Text("CommissionWareCode", CommissionWareCode);
    rows.Number("AccountTransmission", AccountTransmission, kNumberFirst);
    rows.Text("FixedValue", FixedValue);
    rows.Flag("Check", Check, false);
}

void TOperatorProperties::Assign(const TOperatorProperties& source) {
    const bool check = Check;
    *this = source;
    Check = check;
}

TCharge TOperatorProperties::CalcCommission(double sum, bool roundIncluded) const {
    const double deducted = CommissionOn(sum, roundIncluded);
    const TCharge included{sum - deducted, deducted};
    const TCharge added{sum, CommissionOn(sum, true)};

    const int way = CommissionAddition == kCashierChooses ? AskWayOfCharging(included, added) : CommissionAddition;
    if (way != kIncluded && way != kAdded) {
        throw std::runtime_error("Неожиданное значение метода начисления комиссии (2)");
    }
    const TCharge charge = way == kIncluded ? included : added;

    if (!Reaches(charge.Sum, MinSum) || !Reaches(MaxSum, charge.Sum)) throw EErrorDrvProperty(kResultBadSum);
    if (Reaches(charge.Sum, AddReqSum)) ConfirmSum(charge.Sum);
    return charge;
}

double TOperatorProperties::CommissionOn(double sum, bool rounded) const {
    if (CommissionType == kAmount) return Commission;
    if (CommissionType != kPercentage) throw std::runtime_error("Неожиданное значение метода начисления комиссии (1)");
    const double exact = sum * (Commission / 100);
    const double step = CommissionRounding > 0 ? CommissionRounding : kKopeck;
    return rounded ? RoundByStep(TRoundMode::HalfUp, exact, step) : exact;
}
