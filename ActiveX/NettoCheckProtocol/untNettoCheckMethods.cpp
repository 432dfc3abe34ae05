#include "ActiveX/NettoCheckProtocol/untNettoCheckMethods.h"

#include <algorithm>
#include <stdexcept>

#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untFileHelpers.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxFileUtils.h"
#include "common/KmxNumUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/IniFile.h"
#include "common/rtl/Numbers.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr char kReceipt[] = ".N4";
constexpr char kPaidMark[] = ".N4P";
constexpr char kTemporary[] = ".tmp";
constexpr char kMomentLayout[] = "yyyymmddhhnnss";
// Where the receipt's barcode keeps its number, and the operator's code at the number's start.
constexpr size_t kNumberStart = 2;
constexpr size_t kNumberLength = 10;
constexpr size_t kOperatorCodeLength = 4;
constexpr int kResultBadTransaction = -10005;

constexpr char kNewReceipt[] = "Вам необходимо сформировать новый платеж в киоcке НеттоЧек";

EErrorDrv Refusal(int code, std::string description) {
    return EErrorDrv(code, {.Description = std::move(description)});
}

// The currency format of the locale, as the cashier reads amounts.
std::string Money(double sum) {
    return FloatToStrFlags(kFloatCurrencySign | kFloatLocaleSeparator | kFloatThousands | kFloatCurrencyDecimals, 2,
                           sum);
}

}  // namespace

void TNettoCheckMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    NeedBarcode = true;
    NeedSumm = false;
}

void TNettoCheckMethods::SetBarcode(const std::string& barcode) {
    TMethodsServPayment::SetBarcode(barcode);
    const std::string code = barcode.size() > kNumberStart ? barcode.substr(kNumberStart, kOperatorCodeLength) : "";
    const TOperatorProperties* found = settings_.FindOperator(code);
    if (found) {
        operator_ = *found;
    } else {
        operator_.reset();
    }
    ServiceOperator = found ? found->Name : "";
    SumWareCode = found ? found->SumWareCode : "";
    CommissionWareCode = found ? found->CommissionWareCode : "";
}

void TNettoCheckMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    CheckPaths();
    // The operator comes with the barcode, which the host sets after this.
    EndPreparation({});
    operator_.reset();
    NeedAccount = false;
    NeedBarcode = true;
    NeedSumm = false;
}

void TNettoCheckMethods::ClearAuthState() {
    AuthState = TAuthState::Idle;
    NeedSumm = false;
}

void TNettoCheckMethods::DoOnLineAuthorization() {
    FailingByDefaultWith(
        kResultFileError, [](const std::string& message) { return TErrorDetails{.Extra = ' ' + message}; },
        [&] {
            if (IsCheckStage()) {
                ReadReceipt();
            } else {
                MarkPaid();
            }
        });
}

void TNettoCheckMethods::ReadReceipt() {
    Slip.Clear();
    if (!operator_) throw Refusal(kResultBadTransaction, "Некорректный код оператора");
    if (Barcode.size() < kNumberLength) throw EErrorDrvProperty(kResultBadBarcode);
    const std::string digits = Barcode.substr(kNumberStart, kNumberLength);
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        throw std::runtime_error("Штрихкод квитанции не является числом: " + digits);
    }
    number_ = std::to_string(StrToInt64(digits));
    DeleteFileA(ReceiptFile(kTemporary).c_str());

    // A paid receipt stays paid, whatever the kiosk has left beside it.
    if (PathExists(ReceiptFile(kPaidMark))) throw Refusal(kResultBadTransaction, "Эта квитанция уже оплачена");
    if (!PathExists(ReceiptFile(kReceipt))) {
        throw Refusal(
            kResultBadTransaction,
            std::string("Эта квитанции не может быть оплачена. Возможно, вы уже оплатили ее. ") + kNewReceipt);
    }

    // A scanner or a backup agent that holds the receipt open must not make it look malformed, which would delete it:
    // one that cannot be opened fails as a file error and stays for the next try.
    ReadWholeFile(ReceiptFile(kReceipt));
    const TIniFile receipt(ReceiptFile(kReceipt));
    const auto field = [&](const char* name) { return receipt.ReadString(number_, name); };
    const auto payee = field("Operator");
    const auto account = field("Account");
    const auto paid = field("SummaPay");
    const auto credited = field("SummaOperator");
    const auto commission = field("SummaComm");
    if (!payee || !account || !paid || !credited || !commission) {
        DeleteFileA(ReceiptFile(kReceipt).c_str());
        throw Refusal(kResultBadAnswer,
                      std::string("Ошибка данных. Эта квитанция не может быть оплачена. ") + kNewReceipt);
    }
    paid_ = StrToFloatAnySep(*paid) / 100;
    credited_ = StrToFloatAnySep(*credited) / 100;
    commission_ = StrToFloatAnySep(*commission) / 100;
    Sum = credited_;
    Commission = commission_;
    ServiceOperator = *payee;
    Account = *account;
    const std::string expires = field("DateExpire").value_or("");

    // Read once, the receipt is gone: the kiosk must issue a new one if this payment fails.
    DeleteFileA(ReceiptFile(kReceipt).c_str());
    const std::optional<TDateTime> deadline = MomentFromDigits(kMomentLayout, expires);
    if (!deadline || expires.size() != std::size(kMomentLayout) - 1) {
        throw std::runtime_error("Некорректный срок действия квитанции: " + expires);
    }
    if (Now() > *deadline) {
        throw Refusal(kResultBadTransaction,
                      std::string("Эта квитанции больше не может быть оплачена. ") + kNewReceipt);
    }

    StampTransaction();
    NeedBarcode = NeedSumm = false;
    ReferenceNumber.clear();
    ClearCardFields();
}

void TNettoCheckMethods::MarkPaid() {
    Sum = credited_;
    Commission = commission_;
    const std::string question = Format(
        "Получатель платежа: %s\r\nЛицевой счет абонента (номер телефона): %s\r\nСумма платежа: %s\r\nСумма для "
        "зачисления: %s\r\nСумма комиссии: %s\r\n\r\nДанные верны?",
        ServiceOperator, Account, Money(paid_), Money(credited_), Money(commission_));
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) throw EErrorDrv(kResultInterrupted);

    const std::int64_t kopecks = ToKopecks(credited_);
    const std::string mark = Format("[%s]\r\nSumma=%d\r\nDate=%s\r\nSummaOperator=%d\r\n", number_, kopecks,
                                    FormatDateTime(kMomentLayout, Now()), kopecks);
    // The rename fails rather than replace a mark that is there already.
    WriteFileViaTemp(ReceiptFile(kPaidMark), ReceiptFile(kTemporary), mark);
}

void TNettoCheckMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return ClearAuthState();
    if (IsCheckStage()) return EndStage();
    Slip.AddHeader();
    Slip.AddTwoColumnsWrap("Дата, время", TransDate + ' ' + TransTime);
    Slip.AddTwoColumnsWrap("ID платежа", Barcode);
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap("Оплата услуг оператора", ServiceOperator);
    Slip.AddTwoColumnsWrap("Лицевой счёт ", Account);
    Slip.AddEmptyLine();
    AddPaidSums(Slip, Sum, Commission);
    AddPayerSignature(Slip);
    Slip.AddFooter();
    ClearAuthState();
}
