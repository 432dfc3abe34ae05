#include "ActiveX/EECProtocol/untEECExchFile.h"

#include "ActiveX/base/untExchFile.h"

namespace {

// What the file lacks reads as blanks.
TExchFileReader Reader(std::string record, size_t size) {
    record.resize(size, ' ');
    return TExchFileReader(std::move(record));
}

}  // namespace

std::string FormatEECCheckRequest(const TEECCheckRequest& request) {
    TExchFile record;
    record.WriteStr(request.Req1Code, 2);
    record.WriteStr(request.OperatorCode, kEECOperatorCodeWidth);
    record.WriteStr(request.TerminalID, 8);
    record.WriteStr(request.Username, 12);
    record.WriteStr(request.Password, 11);
    record.WriteStr(request.AuthID, 10);
    record.WriteStr(std::to_string(request.Kopecks), 9, '~');
    record.WriteStr(request.Account, kEECAccountWidth, '~');
    record.WriteInt(request.ReceiptNumber, 11, '~');
    record.WriteStr(request.Cashier, 8, '~');
    return record.Done();
}

std::string FormatEECConfirmRequest(const std::string& code, int receiptNumber, const std::string& cashier) {
    TExchFile record;
    record.WriteStr(code, 2);
    record.WriteInt(receiptNumber, 11, '~');
    record.WriteStr(cashier, 8, '~');
    return record.Done();
}

TEECAnswer ParseEECCheckAnswer(std::string record) {
    TExchFileReader reader = Reader(std::move(record), kEECCheckAnswerSize);
    TEECAnswer answer;
    answer.Code = reader.ReadStr(2);
    answer.PaymentNumber = reader.ReadStr(8);
    answer.TransactionNumber = reader.ReadStr(20);
    answer.Account = reader.ReadStr(11);
    answer.ProviderName = reader.ReadStr(30);
    return answer;
}

TEECAnswer ParseEECConfirmAnswer(std::string record, size_t fileSize) {
    TExchFileReader reader = Reader(std::move(record), kEECConfirmAnswerSize);
    TEECAnswer answer;
    answer.Code = reader.ReadStr(2);
    if (fileSize >= kEECConfirmAnswerSize) answer.TransactionNumber = reader.ReadStr(20);
    return answer;
}
