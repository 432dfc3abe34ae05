#include "ActiveX/EXPOProtocol/untEXPOExchFile.h"

#include "ActiveX/base/untExchFile.h"

namespace {

constexpr TRecordField kPINMark{122, 2};
constexpr TRecordField kReferenceNumber{159, 20};
constexpr TRecordField kAnswerText{179, 17};
constexpr TRecordField kAnswerCode{196, 2};

const std::string kSecondLine = std::string(198, ' ') + "\r\n";

}  // namespace

std::string WriteEXPORequest(const TEXPORequest& request) {
    TABGRequest card = request.Card;
    card.PINBlock.clear();
    card.CancellationKey.clear();
    std::string fields = ABGRequestFields(card);
    if (IsPINIdentification(card.AuthorizationType)) {
        kEXPOPINBlock.Write(fields, request.PINBlock);
        kPINMark.Write(fields, "PP");
    }
    if (card.TransType != TTransType::Sale) kReferenceNumber.Write(fields, request.ReferenceNumber);
    return CloseABGRecord(fields) + kSecondLine;
}

TEXPOResponse ParseEXPOResponse(const std::string& record) {
    return {
        .Card = ParseABGResponse(record),
        .ReferenceNumber = kReferenceNumber.Read(record),
        .AnswerText = kAnswerText.Read(record),
        .AnswerCode = kAnswerCode.Read(record),
    };
}

void ConcealEXPORecord(std::string& record) {
    ConcealABGRecord(record, kEXPOPINBlock);
}
