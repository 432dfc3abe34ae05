#include "ActiveX/SKAMProtocol/untSKAMMethods.h"

#include "ActiveX/SKAMProtocol/untSKAMErrorConsts.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr TCardTransTypes kTransTypes{};

}  // namespace

TSKAMMethods::TSKAMMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 0.10;
    Currency = "643";
}

void TSKAMMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPathAC();
    dll_.SetFolder(PathAC);
    AuthorizationType = TAuthorizationType::ReaderPIN;
    EndPreparation({.ReferenceNumber = TransType == TTransType::Void});
}

void TSKAMMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    StampTransaction();
    exchanged_ = false;
    answerText_.clear();
    // The original's reference goes to the software; nothing of the operation before may stand for this one's answer.
    const std::string original = ReferenceNumber;
    TakeAnswer({});
    try {
        TakeAnswer(dll_.DoOperation(TransType, Sum, original, ResponseTimeout));
    } catch (const EErrorDrv& error) {
        answerText_ = error.Description;
        throw;
    } catch (const std::exception& failure) {
        answerText_ = failure.what();
        throw;
    }
    MerchNumber.clear();
    ClearMerchantFields();
    Discount = Bonus = Commission = 0;
    exchanged_ = true;
    RaiseProtocolError(kSKAMErrors, StripLeadingZeros(ResponseCode),
                       {.Description = answerText_, .Flags = kErrorPrintSlip});
}

void TSKAMMethods::TakeAnswer(const TSKAMAnswer& answer) {
    ReferenceNumber = answer.ReferenceNumber;
    AuthCode = answer.AuthCode;
    ResponseCode = answer.ResponseCode;
    answerText_ = answer.AnswerText;
    CardType = answer.CardType;
    CardNumber = answer.CardNumber;
    TerminalID = answer.TerminalID;
    SlipNumber = 0;
}

void TSKAMMethods::CreateSlip(int resultCode) {
    const int width = Slip.CharLineLength();
    Slip.AddHeader();
    const auto index = static_cast<size_t>(OperationType);
    if (index < std::size(kCardOperations)) Slip.AddText(kCardOperations[index].Name);

    const std::string answer = answerText_ + " (" + ResponseCode + ")";
    if (resultCode == kResultOk) {
        Slip.AddCentered(answer);
    } else {
        Slip.AddEmptyLine();
        if (!exchanged_) {
            Slip.AddWrapped("ОШИБКА: " + answerText_);
        } else if (static_cast<int>(answerText_.size()) > width) {
            Slip.AddWrapped("ОТКАЗ: " + answer);
        } else {
            Slip.AddTwoColumnsWrap("ОТКАЗ:", answer);
        }
        Slip.AddEmptyLine();
    }

    Slip.AddTwoColumnsWrap("№ терминала:", std::to_string(TerminalNumber));
    Slip.AddTwoColumnsWrap("ID терминала:", TerminalID);
    Slip.AddTwoColumnsWrap("Дата/Время:", MomentText("dd.mm.yy", TransDate, TransTime, "/"));
    Slip.AddTwoColumnsWrap("Сумма: ", FormatWithDot("%.2f руб", Sum));
    if (!CardNumber.empty()) Slip.AddTwoColumnsWrap("Карта:", GetMaskedCardNumber());
    if (!CardType.empty()) Slip.AddTwoColumnsWrap("Тип:", CardType);

    if (resultCode == kResultOk) {
        Slip.AddTwoColumnsWrap("Код авторизации:", AuthCode);
        Slip.AddTwoColumnsWrap("Ссылочный номер:", ReferenceNumber);
        for (const char* signature : {"Подпись кассира", "Подпись клиента"}) {
            Slip.AddEmptyLine();
            Slip.AddTwoColumns(kSignatureLine, "");
            Slip.AddText(signature);
        }
    }
    Slip.AddFooter();
}

// A host's record keeps the code as the software gave it, "000" among others.
int TSKAMMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kSKAMErrors, StripLeadingZeros(responseCode));
}
