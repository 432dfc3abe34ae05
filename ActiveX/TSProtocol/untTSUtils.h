// The messages of a TRPOS host: bodies made of tag, length and value. The link puts them into frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untOperationTypes.h"
#include "common/rtl/DateTime.h"

// What every request says of itself beside its type.
struct TTSHeader {
    int TerminalNumber = 0;
    std::string MerchantID;
    std::string DocumentNumber;
};

struct TTSTypedCard {
    std::string Number;
    TDateTime Expiry;
};

struct TTSAuthorization {
    TTransType TransType = TTransType::Sale;
    TTSHeader Header;
    // Of the operation that is refunded or cancelled.
    std::string EarlierReference;
    std::string EarlierAuthCode;
    std::int64_t Amount = 0;
    std::optional<std::string> Track2;
    std::optional<TTSTypedCard> TypedCard;
    std::string Currency;
};

struct TTSRequest {
    std::string Body;
    // What the reply must echo. A service request's document number is not compared.
    std::string MessageType;
    std::optional<std::string> DocumentNumber;
};

TTSRequest BuildTSAuthRequest(const TTSAuthorization& authorization);
TTSRequest BuildTSServiceRequest(TTSHeader header);
TTSRequest BuildTSCloseRequest(const TTSHeader& header);
TTSRequest BuildTSJournalRequest(const TTSHeader& header);

enum class TTSApproval { Approved, Declined, NotStated };

struct TTSReply {
    bool Mismatch = false;  // It answers some other request.
    TTSApproval Approval = TTSApproval::NotStated;
    std::optional<std::string> ResponseCode;
    std::string ReceiptText;
    std::string AuthCode;
    std::string HostReference;
    std::string TerminalID;
    std::string CardNumber;
    std::string MerchNumber;
    TDateTime Date;
    TDateTime Time;
};

// A date or time that is missing or impossible is that of `now`. Throws when a field runs past the end of the body.
TTSReply ParseTSReply(std::string_view body, const TTSRequest& request, const TDateTime& now);

// For the log: the body with "*" for every byte that may be card data. Nothing when its fields cannot be told apart.
std::optional<std::string> ConcealTSBody(std::string_view body);

// Lengths are written with their high byte first, in fields and in frames.
std::string TSLengthBytes(size_t length);
size_t TSBytesValue(std::string_view bytes);
