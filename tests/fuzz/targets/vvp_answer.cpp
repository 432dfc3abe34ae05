// The answer document of the loyalty programme's library. MSXML reads it in the driver; here a small reader of our
// own builds the tree of elements, so that what is fuzzed is the walk over the positions and their accounts.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ActiveX/VVPProtocol/untVVPAnswer.h"
#include "tests/fuzz/Fuzz.h"

namespace {

// Walks as TXmlNode does: a missing element has no children and no attributes.
struct Node {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<Node> Elements;
    bool Present = false;

    explicit operator bool() const { return Present; }
    Node operator[](std::string_view name) const {
        for (const Node& element : Elements) {
            if (element.Name == name) return element;
        }
        return {};
    }
    std::vector<Node> Children() const { return Elements; }
    std::optional<std::string> FindAttribute(std::string_view name) const {
        for (const auto& [key, value] : Attributes) {
            if (key == name) return value;
        }
        return std::nullopt;
    }
    std::string Attribute(std::string_view name) const {
        std::optional<std::string> value = FindAttribute(name);
        if (!value) throw std::runtime_error("no attribute");
        return *value;
    }
};

[[noreturn]] void Unreadable() {
    throw std::runtime_error("not well-formed");
}

bool IsNameChar(char ch) {
    return ch != '<' && ch != '>' && ch != '/' && ch != '=' && ch != '"' && ch != '\'' &&
           static_cast<unsigned char>(ch) > ' ';
}

void SkipBlanks(std::string_view& rest) {
    while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= ' ') rest.remove_prefix(1);
}

void Expect(std::string_view& rest, char ch) {
    if (rest.empty() || rest.front() != ch) Unreadable();
    rest.remove_prefix(1);
}

std::string Name(std::string_view& rest) {
    size_t length = 0;
    while (length < rest.size() && IsNameChar(rest[length])) ++length;
    if (length == 0) Unreadable();
    std::string name(rest.substr(0, length));
    rest.remove_prefix(length);
    return name;
}

// Text, declarations and comments up to the next tag.
void SkipToTag(std::string_view& rest) {
    for (;;) {
        const size_t tag = rest.find('<');
        if (tag == std::string_view::npos) Unreadable();
        rest.remove_prefix(tag);
        const auto skipPast = [&](std::string_view end) {
            const size_t found = rest.find(end, 2);
            if (found == std::string_view::npos) Unreadable();
            rest.remove_prefix(found + end.size());
        };
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else {
            return;
        }
    }
}

Node Element(std::string_view& rest, int depth) {
    if (depth > 64) Unreadable();
    Expect(rest, '<');
    Node node{.Name = Name(rest), .Present = true};
    for (;;) {
        SkipBlanks(rest);
        if (rest.starts_with("/>")) {
            rest.remove_prefix(2);
            return node;
        }
        if (rest.starts_with(">")) break;
        std::string name = Name(rest);
        SkipBlanks(rest);
        Expect(rest, '=');
        SkipBlanks(rest);
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) Unreadable();
        const char quote = rest.front();
        rest.remove_prefix(1);
        const size_t end = rest.find(quote);
        if (end == std::string_view::npos) Unreadable();
        node.Attributes.emplace_back(std::move(name), rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    rest.remove_prefix(1);
    for (;;) {
        SkipToTag(rest);
        if (rest.starts_with("</")) {
            rest.remove_prefix(2);
            if (Name(rest) != node.Name) Unreadable();
            SkipBlanks(rest);
            Expect(rest, '>');
            return node;
        }
        node.Elements.push_back(Element(rest, depth + 1));
    }
}

constexpr size_t kBillPositions = 64;

}  // namespace

FUZZ_TARGET(bytes) {
    std::string_view rest = bytes;
    Node bill;
    if (!Parses([&] {
            SkipToTag(rest);
            bill = Element(rest, 0);
        })) {
        return;
    }
    TVVPAnswer answer;
    if (!Parses([&] { answer = ReadVVPAnswer(bill, kBillPositions); })) return;
    // At most one number of a 64-bit total and its comma a position, and no more positions than the bill's.
    EXPECT(answer.BonusAsDiscount.size() <= kBillPositions * 21);
    EXPECT(answer.BonusAsDiscount.empty() || answer.BonusAsDiscount.back() != ',');
    const std::int64_t most = std::int64_t{kBillPositions} * kVVPAccountsPerPosition * 0x80000000LL;
    EXPECT(answer.Spent <= most && answer.Spent >= -most && answer.Earned <= most && answer.Earned >= -most);
}
