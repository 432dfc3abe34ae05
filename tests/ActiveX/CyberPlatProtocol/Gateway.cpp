#include "tests/ActiveX/CyberPlatProtocol/Gateway.h"

namespace {

const std::string kHead = "<подпись 1>";
const std::string kTail = "<end>";

}  // namespace

Gateway::Gateway(Driver& driver) : HttpServer(Tls, 443) {
    Signer.Method("Sign", [](auto& arguments) { return kHead + arguments[0].AsString() + kTail; });
    Signer.Method("Verify", [](auto& arguments) { return StrBetween(arguments[0].AsString(), kHead, kTail); });
    SecretKey.Method("LoadFromFile", [](auto& arguments) { return arguments[1].AsString() == kTestPassword ? 0 : -1; });
    PublicKey.Returns("LoadFromFile", 0);
    Library.Register("Libipriv.Signer", [this] { return Signer; });
    Library.Register("Libipriv.SecretKey", [this] { return SecretKey; });
    Library.Register("Libipriv.PublicKey", [this] { return PublicKey; });

    driver.SetProtocolSettings(OneOperator());
    driver.SetProtocolSettings({{"URL", Url("/cgi-bin/")}, {"SecretKeyPass", kTestPassword}, {"StatusTimeout", "60"}});
    driver.Set("ResponseTimeout", 30);
}

HttpReply Gateway::Signed(const std::string& lines) {
    return HttpReply::Body(kHead + StringReplaceAll(lines, "|", "\r\n") + kTail);
}

std::vector<std::string> Gateway::Handlers() const {
    std::vector<std::string> handlers;
    for (const HttpRequest& request : Requests()) {
        handlers.push_back(StrBetween(request.Path(), "/cgi-bin/12/12_", ".cgi"));
    }
    return handlers;
}
