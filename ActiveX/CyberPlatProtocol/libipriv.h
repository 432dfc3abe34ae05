// Signs requests and verifies answers through the COM classes of CyberPlat's signing library.
#pragma once

#include <stdexcept>
#include <string>

#include "ActiveX/exchange/untOleObject.h"

class ESignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSignKeys {
    std::string KeyDir;  // With the closing backslash.
    std::string SecretKeyPass;
    int PublicKeySerial;

    bool operator==(const TSignKeys&) const = default;
};

// Every failure is an ESignError.
class TSign {
public:
    explicit TSign(TSignKeys keys);

    bool SameKeys(const TSignKeys& keys) const { return keys == keys_; }
    std::string Sign(const std::string& text) const;
    // The text of an answer whose signature holds.
    std::string Verify(const std::string& signedText) const;

private:
    void LoadSecretKey() const;
    void LoadPublicKey() const;

    TSignKeys keys_;
    // First, so that the keys are released before it.
    TOleObject signer_;
    TOleObject secretKey_;
    TOleObject publicKey_;
};
