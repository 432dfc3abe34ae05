#include "ActiveX/PinPayProtocol/untPinPayServicePayID.h"

#include "ActiveX/PinPayProtocol/untPinPayProviderRec.h"
#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"

std::string TChequePaymentInfo::ServicePayID() const {
    return JoinFields({std::to_string(static_cast<int>(AuthType)), AuthCode, PaymentID, ServiceName, SumField(PaidSum),
                       SumField(PaidCommission), Details, PrintLines, AccountFieldName, AccountValue});
}

std::string TChequePaymentInfo::MaskedServicePayID() const {
    TChequePaymentInfo masked = *this;
    masked.AuthCode = MaskCardNumber(AuthCode);
    return masked.ServicePayID();
}

std::optional<TChequePaymentInfo> ParseServicePayID(std::string_view id) {
    const auto sum = [](const std::string& text) { return ParseAmount(text, 10, true, 0); };
    const auto fields = SplitFields(id);
    if (fields.size() < 10) return std::nullopt;
    const auto authType = TryStrToInt(fields[0]);
    return TChequePaymentInfo{
        .AuthType = authType ? static_cast<TAuthType>(*authType) : TAuthType::Automatic,
        .AuthCode = fields[1],
        .PaymentID = fields[2],
        .ServiceName = fields[3],
        .PaidSum = sum(fields[4]),
        .PaidCommission = sum(fields[5]),
        .Details = fields[6],
        .PrintLines = fields[7],
        .AccountFieldName = fields[8],
        .AccountValue = fields[9],
    };
}
