// CyberPlat's side: the three signing classes, and the gateway behind TLS. A "signature" is a pair of marks.
#pragma once

#include "tests/standins/Automation.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"

inline constexpr int kCyberPlat = 17;

class Gateway : public HttpServer {
public:
    // Gives the driver the test operator and the settings that lead here.
    explicit Gateway(Driver& driver);

    // Each "|" stands for CR LF.
    static HttpReply Signed(const std::string& lines);
    // The last part of each request's path, without the operator's code and the extension.
    std::vector<std::string> Handlers() const;

    Automation Library;
    const AutomationObject Signer = Library.New("Signer");
    const AutomationObject SecretKey = Library.New("Secret");
    const AutomationObject PublicKey = Library.New("Public");
};
