#include "tests/standins/TlsChannel.h"

#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>

#include "common/rtl/Exceptions.h"

using namespace std::string_literals;

namespace {

constexpr char kChangeCipher = 20, kHandshake = 22, kData = 23;
constexpr char kServerHello = 2, kCertificate = 11, kHelloDone = 14, kFinished = 20;
constexpr char kVersion[] = "\3\3";
constexpr size_t kRandomSize = 32, kNonceSize = 8, kTagSize = 16, kLargestRecord = 16384;

void Check(bool done) {
    if (!done) RaiseLastError("TLS stand-in: ");
}

BYTE* Bytes(const std::string& text) {
    return reinterpret_cast<BYTE*>(const_cast<char*>(text.data()));
}

std::string BigEndian(std::uint64_t value, size_t size) {
    std::string bytes(size, '\0');
    for (; size > 0; value >>= 8) bytes[--size] = static_cast<char>(value);
    return bytes;
}

std::string Counted(const std::string& data, size_t lengthSize) {
    return BigEndian(data.size(), lengthSize) + data;
}

void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) {
    BCryptCloseAlgorithmProvider(algorithm, 0);
}

using Algorithm = TOwner<BCRYPT_ALG_HANDLE, CloseAlgorithm>;

// With a key, its HMAC.
std::string Sha256(const std::string& data, const std::string& key = {}) {
    Algorithm algorithm;
    BCryptOpenAlgorithmProvider(algorithm.Put(), BCRYPT_SHA256_ALGORITHM, nullptr,
                                key.empty() ? 0 : BCRYPT_ALG_HANDLE_HMAC_FLAG);
    TOwner<BCRYPT_HASH_HANDLE, BCryptDestroyHash> hash;
    BCryptCreateHash(algorithm.Get(), hash.Put(), nullptr, 0, key.empty() ? nullptr : Bytes(key), key.size(), 0);
    BCryptHashData(hash.Get(), Bytes(data), data.size(), 0);
    std::string digest(32, '\0');
    Check(BCryptFinishHash(hash.Get(), Bytes(digest), digest.size(), 0) == 0);
    return digest;
}

std::string Prf(const std::string& secret, const std::string& seed, size_t size) {
    std::string output;
    for (std::string link = seed; output.size() < size;) {
        link = Sha256(link, secret);
        output += Sha256(link + seed, secret);
    }
    return output.substr(0, size);
}

// Encrypts and fills the tag, or decrypts and checks it; empty when that fails.
std::string AesGcm(decltype(BCryptEncrypt) operation, const std::string& secret, const std::string& nonce,
                   const std::string& header, const std::string& data, std::string& tag) {
    Algorithm algorithm;
    BCryptOpenAlgorithmProvider(algorithm.Put(), BCRYPT_AES_ALGORITHM, nullptr, 0);
    wchar_t mode[] = BCRYPT_CHAIN_MODE_GCM;
    BCryptSetProperty(algorithm.Get(), BCRYPT_CHAINING_MODE, reinterpret_cast<BYTE*>(mode), sizeof mode, 0);
    TOwner<BCRYPT_KEY_HANDLE, BCryptDestroyKey> key;
    BCryptGenerateSymmetricKey(algorithm.Get(), key.Put(), nullptr, 0, Bytes(secret), secret.size(), 0);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info{sizeof info,   1,          Bytes(nonce), nonce.size(), Bytes(header),
                                               header.size(), Bytes(tag), tag.size()};
    std::string output(data.size(), '\0');
    ULONG size = 0;
    const auto status =
        operation(key.Get(), Bytes(data), data.size(), &info, nullptr, 0, Bytes(output), output.size(), &size, 0);
    return status == 0 ? output : std::string();
}

std::string AuthenticatedHeader(std::uint64_t sequence, char type, size_t size) {
    return BigEndian(sequence, 8) + type + kVersion + BigEndian(size, 2);
}

void ReleaseProvider(HCRYPTPROV provider) {
    CryptReleaseContext(provider, 0);
}

}  // namespace

class TlsIdentity {
public:
    explicit TlsIdentity(const std::string& organisation) {
        Check(CryptAcquireContextA(provider_.Put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
        // A longer key takes seconds to make under emulation.
        Check(CryptGenKey(provider_.Get(), AT_KEYEXCHANGE, 1024 << 16, key_.Put()));
        const std::string subject = "O=" + organisation + ", CN=" + TcpServer::OwnAddress();
        BYTE encoded[256];
        CERT_NAME_BLOB name{sizeof encoded, encoded};
        Check(CertStrToNameA(X509_ASN_ENCODING, subject.c_str(), CERT_X500_NAME_STR, nullptr, encoded, &name.cbData,
                             nullptr));
        CRYPT_KEY_PROV_INFO key{.dwProvType = PROV_RSA_AES, .dwKeySpec = AT_KEYEXCHANGE};
        const TOwner<PCCERT_CONTEXT, CertFreeCertificateContext> made(CertCreateSelfSignCertificate(
            provider_.Get(), &name, CERT_CREATE_SELFSIGN_NO_KEY_INFO, &key, nullptr, nullptr, nullptr, nullptr));
        Check(made.Get());
        Certificate.assign(reinterpret_cast<const char*>(made.Get()->pbCertEncoded), made.Get()->cbCertEncoded);
    }

    std::string Decrypt(std::string data) const {
        // CryptoAPI's numbers are little-endian.
        std::ranges::reverse(data);
        DWORD size = data.size();
        Check(CryptDecrypt(key_.Get(), 0, TRUE, 0, Bytes(data), &size));
        return data.substr(0, size);
    }

    std::string Certificate;

private:
    TOwner<HCRYPTPROV, ReleaseProvider> provider_;
    TOwner<HCRYPTKEY, CryptDestroyKey> key_;
};

const TlsIdentity& OwnTlsIdentity(bool trusted) {
    // A process reads its Root store once, so the known one goes there before any handshake.
    static const TlsIdentity known("Known");
    const HCERTSTORE root = CertOpenSystemStoreA(0, "Root");
    Check(CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, Bytes(known.Certificate), known.Certificate.size(),
                                           CERT_STORE_ADD_USE_EXISTING, nullptr));
    CertCloseStore(root, 0);
    if (trusted) return known;
    static const TlsIdentity stranger("Stranger");
    return stranger;
}

bool TlsChannel::Handshake(const TlsIdentity& identity) {
    const std::string hello = ReadHandshake();
    if (hello.size() < 2 + kRandomSize) return false;
    const std::string clientRandom = hello.substr(2, kRandomSize);
    const std::string serverRandom = Sha256(clientRandom);
    // No session id, the suite, no compression, and the extension that promises safe renegotiation.
    WriteHandshake(kServerHello, kVersion + serverRandom + "\0\0\x9C\0"s + Counted("\xFF\1\0\1\0"s, 2));
    WriteHandshake(kCertificate, Counted(Counted(identity.Certificate, 3), 3));
    WriteHandshake(kHelloDone, {});

    const std::string keyExchange = ReadHandshake();
    if (keyExchange.size() <= 2 || ReadRecord(kChangeCipher).empty()) return false;
    const std::string master =
        Prf(identity.Decrypt(keyExchange.substr(2)), "master secret" + clientRandom + serverRandom, 48);
    const std::string keys = Prf(master, "key expansion" + serverRandom + clientRandom, 40);
    in_ = {keys.substr(0, 16), keys.substr(32, 4)};
    const std::string finished = Prf(master, "client finished" + Sha256(transcript_), 12);
    if (ReadHandshake() != finished) return false;

    WriteRecord(kChangeCipher, "\1");
    out_ = {keys.substr(16, 16), keys.substr(36, 4)};
    WriteHandshake(kFinished, Prf(master, "server finished" + Sha256(transcript_), 12));
    return true;
}

std::string TlsChannel::ReadSome() {
    return ReadRecord(kData);
}

void TlsChannel::Write(std::string_view data) {
    for (size_t start = 0; start < data.size(); start += kLargestRecord) {
        WriteRecord(kData, std::string(data.substr(start, kLargestRecord)));
    }
}

// Empty for a record of any other type, such as an alert.
std::string TlsChannel::ReadRecord(char type) {
    const std::string header = connection_.Read(5);
    if (header.size() < 5 || header[0] != type) return {};
    const std::string record = connection_.Read(Bytes(header)[3] << 8 | Bytes(header)[4]);
    if (in_.Key.empty()) return record;
    if (record.size() < kNonceSize + kTagSize) return {};
    const size_t size = record.size() - kNonceSize - kTagSize;
    std::string tag = record.substr(kNonceSize + size);
    return AesGcm(BCryptDecrypt, in_.Key, in_.Salt + record.substr(0, kNonceSize),
                  AuthenticatedHeader(in_.Sequence++, type, size), record.substr(kNonceSize, size), tag);
}

void TlsChannel::WriteRecord(char type, const std::string& data) {
    std::string record = data;
    if (!out_.Key.empty()) {
        const std::string nonce = BigEndian(out_.Sequence, kNonceSize);
        std::string tag(kTagSize, '\0');
        record = nonce + AesGcm(BCryptEncrypt, out_.Key, out_.Salt + nonce,
                                AuthenticatedHeader(out_.Sequence++, type, data.size()), data, tag);
        record += tag;
    }
    connection_.Write(type + (kVersion + Counted(record, 2)));
}

// Clients send each message in a record of its own.
std::string TlsChannel::ReadHandshake() {
    const std::string message = ReadRecord(kHandshake);
    transcript_ += message;
    return message.substr(std::min<size_t>(message.size(), 4));
}

void TlsChannel::WriteHandshake(char type, const std::string& body) {
    const std::string message = type + Counted(body, 3);
    transcript_ += message;
    WriteRecord(kHandshake, message);
}
