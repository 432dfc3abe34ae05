// The answers of the Russian Standard gateway: the cut after a first document, how the log hides them, and what the
// check and the payment read from the answer's elements. The elements come as lines "path=text", such as
// "container/card=4276...", so that the reading is tried on every tree that an answer can make; the XML itself is read
// by the system's parser.
#include <map>

#include "ActiveX/RusStandartProtocol/untRusStandartAnswer.h"
#include "tests/fuzz/Fuzz.h"

namespace {

using TElements = std::map<std::string, std::string, std::less<>>;

class TNode {
public:
    TNode(const TElements& elements, std::string path) : elements_(elements), path_(std::move(path)) {}

    // When it or an element below it is there.
    explicit operator bool() const {
        if (elements_.contains(path_)) return true;
        const std::string below = path_ + '/';
        const auto next = elements_.lower_bound(below);
        return next != elements_.end() && next->first.starts_with(below);
    }
    TNode operator[](std::string_view localName) const { return {elements_, path_ + '/' + std::string(localName)}; }
    std::string Text() const {
        const auto found = elements_.find(path_);
        return found == elements_.end() ? "" : found->second;
    }

private:
    const TElements& elements_;
    std::string path_;
};

TElements ElementsOf(std::string_view document) {
    TElements elements;
    while (!document.empty()) {
        const size_t end = std::min(document.find('\n'), document.size());
        const std::string_view line = document.substr(0, end);
        document.remove_prefix(std::min(end + 1, document.size()));
        const size_t equals = line.find('=');
        if (equals == line.npos) continue;
        elements.emplace("/" + std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return elements;
}

std::string TextAt(const TElements& elements, const std::string& path) {
    const auto found = elements.find(path);
    return found == elements.end() ? "" : found->second;
}

}  // namespace

FUZZ_TARGET(bytes) {
    const std::string_view document = FirstRusStandartDocument(bytes);
    EXPECT(bytes.starts_with(document));
    const size_t glued = bytes.find("><?xml");
    EXPECT(glued == bytes.npos ? document.size() == bytes.size() : document.size() == glued + 1);

    // What the log shows differs from the answer only where it is hidden.
    const std::string concealed = ConcealRusStandartAnswer(std::string(bytes));
    EXPECT(concealed.size() == bytes.size());
    for (size_t at = 0; at < bytes.size(); ++at) EXPECT(concealed[at] == bytes[at] || concealed[at] == '*');

    const TElements elements = ElementsOf(document);
    const TNode root(elements, "");
    // A code of the failure element other than 0 is never taken for an answer. An element is there also when only
    // elements below it are, and its text is then empty.
    const TNode failureCode = root["failure"]["error-code"], code = root["error"]["code"];
    const bool failed = failureCode && failureCode.Text() != "0";
    const std::string errorCode = code ? code.Text() : "0";

    TRusStandartCheck check;
    if (Parses([&] { check = ReadRusStandartCheck(root); })) {
        EXPECT(!failed);
        EXPECT(check.Error.Code == errorCode);
        EXPECT(check.Error.Description.size() <= bytes.size());
        if (TextAt(elements, "/amount").empty()) EXPECT(check.Amount == 0);
    }

    const TRusStandartActivation before{.Amount = 1, .Commission = 2, .CardNumber = "c", .AuthCode = "a"};
    TRusStandartActivation values = before;
    if (Parses([&] { ReadRusStandartActivation(root, values); })) {
        EXPECT(!failed);
        EXPECT(values.Error.Code == errorCode);
        // No activation passes without the container.
        if (TryStrToInt(errorCode) == 0) EXPECT(TNode(elements, "/container"));
        for (const auto& [field, path] : {std::pair{&TRusStandartActivation::CardNumber, "/container/card"},
                                          {&TRusStandartActivation::AuthCode, "/container/authcode"},
                                          {&TRusStandartActivation::TransDate, "/container/dateoper"}}) {
            const std::string& read = values.*field;
            EXPECT(read == before.*field || read == TextAt(elements, path));
        }
    }
}
