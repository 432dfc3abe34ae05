#include "ActiveX/CyberPlatProtocol/libipriv.h"

#include "ActiveX/base/untErrors.h"

namespace {

auto Explained(const std::string& message, auto call) {
    try {
        return call();
    } catch (const std::exception& failure) {
        throw ESignError(message + InParentheses(failure.what()));
    }
}

TOleObject CreateObject(const char* progId) {
    return Explained(
        "TSign: Ошибка инициализации. Вероятно библиотека libipriv.dll отсутсвует или COM-объекты из неё не "
        "зарегистрированы в системе!",
        [&] { return TOleObject::Create(progId); });
}

void LoadKey(const TOleObject& key, TVariant file, TVariant selector, const char* failure) {
    const auto load = [&] { return key.Call("LoadFromFile", ByRef(file), ByRef(selector)).AsInteger(); };
    if (Explained(failure, load) < 0) throw ESignError(failure);
}

std::string Transform(const TOleObject& signer, const char* method, TVariant text, TVariant key, const char* failure) {
    std::string result = Explained(failure, [&] { return signer.Call(method, ByRef(text), ByRef(key)).AsString(); });
    if (result.empty()) throw ESignError(failure);
    return result;
}

}  // namespace

TSign::TSign(TSignKeys keys)
    : keys_(std::move(keys)),
      signer_(CreateObject("Libipriv.Signer")),
      secretKey_(CreateObject("Libipriv.SecretKey")),
      publicKey_(CreateObject("Libipriv.PublicKey")) {
    LoadSecretKey();
    LoadPublicKey();
}

void TSign::LoadSecretKey() const {
    LoadKey(secretKey_, keys_.KeyDir + "secret.key", keys_.SecretKeyPass, "TSign: Ошибка загрузки секретного ключа");
}

void TSign::LoadPublicKey() const {
    LoadKey(publicKey_, keys_.KeyDir + "pubkeys.key", keys_.PublicKeySerial, "TSign: Ошибка загрузки публичного ключа");
}

std::string TSign::Sign(const std::string& text) const {
    return Transform(signer_, "Sign", text, secretKey_, "TSign: Ошибка подписи.");
}

std::string TSign::Verify(const std::string& signedText) const {
    return Transform(signer_, "Verify", signedText, publicKey_, "TSign: Ошибка проверки подписи.");
}
