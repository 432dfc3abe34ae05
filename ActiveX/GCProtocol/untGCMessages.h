// What is said to and by the Golden Crown centre's program netcash32.exe: its command line, and its status file as
// the program leaves it in code page 866.
#pragma once

#include <string>
#include <string_view>

// What the program is to do. Codes 0 and 4 are a sale and a refund; 7xy are the store-card operations.
struct TGCRequest {
    int Code = 0;
    double Amount = 0;
    // A card that the till has read; the program reads one itself when this is empty.
    std::string CardText;
    bool SecondReader = false;
    // The failure for a card text that would not stay one value of the command line: the code of the property that
    // it came from.
    int CardError = 0;
    std::string Guid;
    std::string Cid;
    // The administrator's own options, free text.
    std::string AddParam;
};

struct TGCAnswer {
    // What stands before the first comma of the first line, which is the whole `Message`.
    std::string ResponseCode;
    std::string Message;
    std::string ChequeText;
    std::string TransDate;
    std::string TransTime;
    std::string AuthCode;
    std::string CardNumber;
    int TransID = 0;
    int MsgNumber = 0;
    double Discount = 0;
    double Bonus = 0;
};

struct TGCDayClose {
    std::string ResponseCode;
    std::string Message;
    std::string ChequeText;
};

// The program's parameters. A code that it does not know fails with kResultBadTransType. A card text or guid that
// would not stay one value (a blank, a control character or a quote would split it, a leading "-" make an option
// of it) fails with the request's CardError or kResultBadReferenceNumber.
std::string GCCommandLine(const TGCRequest& request);
// The status file, read as the program wrote it: the first line and the fields of the second.
TGCAnswer ParseGCStatus(std::string_view status);
// The balance in kopecks that the answer's parameters hold as AVAILABLE_BALANCE in [CONTEINER_31], read as Windows
// reads such a file: names in any case, blanks and a pair of quotes around the value dropped, only the first section
// of the name looked at. 0 where it is missing or no whole number.
int ParseGCBalance(std::string_view parameters);
// Masks the card's number of the second line, for the archive.
void MaskStatusCard(std::string& status);
