// What the Russian Standard gateway answers, read from any tree of elements that is found by local name:
//
//     <rsb_ns:gateway>
//       <rsb_ns:failure><rsb_ns:error-code>12</rsb_ns:error-code><rsb_ns:error-description>…</…></rsb_ns:failure>
//       <rsb_ns:error><code>0</code><description></description></rsb_ns:error>
//       <rsb_ns:amount>3000</rsb_ns:amount><rsb_ns:comm>25</rsb_ns:comm>          a check
//       <rsb_ns:container>amount, comm, card, expiry, authcode, dateoper</rsb_ns:container>   a payment
//     </rsb_ns:gateway>
//
// `Node` has operator[] for a child by local name, Text() and a test for its presence; TXmlNode is one.
#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/KmxNumUtils.h"
#include "common/rtl/Numbers.h"

inline constexpr char kRusStandartNoError[] = "0";

// A second document may follow the first one in an answer: it is cut off after the first one's last ">".
inline std::string_view FirstRusStandartDocument(std::string_view answer) {
    const size_t glued = answer.find("><?xml");
    return glued == answer.npos ? answer : answer.substr(0, glued + 1);
}

// The answer as the log shows it: the text of every element named card or expiry, whatever its prefix and wherever it
// stands, is hidden, a card but for its last four characters. It goes by the shape of the text alone, so that an
// answer which does not parse is hidden as well as one that does.
inline std::string ConcealRusStandartAnswer(std::string answer) {
    for (size_t open = answer.find('<'); open != answer.npos; open = answer.find('<', open + 1)) {
        const size_t nameEnd = answer.find_first_of(" \t\r\n/>", open + 1);
        if (nameEnd == answer.npos) break;
        std::string_view name = std::string_view(answer).substr(open + 1, nameEnd - open - 1);
        if (const size_t colon = name.rfind(':'); colon != name.npos) name.remove_prefix(colon + 1);
        const bool card = name == "card", expiry = name == "expiry";
        if (!card && !expiry) continue;
        const size_t tagEnd = answer.find('>', nameEnd);
        if (tagEnd == answer.npos) break;
        if (answer[tagEnd - 1] == '/') continue;
        const size_t textEnd = std::min(answer.find('<', tagEnd + 1), answer.size());
        std::string text = answer.substr(tagEnd + 1, textEnd - tagEnd - 1);
        constexpr size_t kShown = 4;
        if (card && text.size() > kShown) {
            std::fill(text.begin(), text.end() - kShown, '*');
        } else {
            std::fill(text.begin(), text.end(), '*');
        }
        answer.replace(tagEnd + 1, text.size(), text);
        open = textEnd - 1;
    }
    return answer;
}

// A code of the gateway's and its text.
struct TRusStandartVerdict {
    std::string Code = kRusStandartNoError;
    std::string Description;
};

struct TRusStandartCheck {
    TRusStandartVerdict Error;
    double Amount = 0;
    double Commission = 0;
};

// What a payment's answer may change. A value that the answer lacks keeps what the caller put here.
struct TRusStandartActivation {
    TRusStandartVerdict Error;
    double Amount = 0;
    double Commission = 0;
    std::string CardNumber;
    std::string CardExpDate;
    std::string AuthCode;
    std::string TransDate;
};

namespace rus_standart {

// Without the code element there is no verdict; its text alone decides, and a missing description is empty.
template <class Node>
TRusStandartVerdict ReadVerdict(const Node& parent, std::string_view codeName, std::string_view descriptionName) {
    const Node code = parent[codeName];
    if (!code) return {};
    return {code.Text(), parent[descriptionName].Text()};
}

// A refusal by the failure element is no answer that the caller judges: it fails as an undecodable one.
template <class Node>
TRusStandartVerdict ReadErrors(const Node& root) {
    const TRusStandartVerdict failure = ReadVerdict(root["failure"], "error-code", "error-description");
    if (failure.Code != kRusStandartNoError) throw std::runtime_error(failure.Code + ':' + failure.Description);
    return ReadVerdict(root["error"], "code", "description");
}

// Nothing for a missing or empty element. Throws EConvertError for a text that is no number.
template <class Node>
std::optional<double> ReadNumber(const Node& node) {
    const std::string text = node.Text();
    if (text.empty()) return std::nullopt;
    return StrToFloatAnySep(text);
}

template <class Node>
void ReadText(const Node& node, std::string& value) {
    if (node) value = node.Text();
}

}  // namespace rus_standart

// Throws std::runtime_error for a failure element's refusal, EConvertError for a number that is none.
template <class Node>
TRusStandartCheck ReadRusStandartCheck(const Node& root) {
    using namespace rus_standart;
    return {.Error = ReadErrors(root),
            .Amount = ReadNumber(root["amount"]).value_or(0),
            .Commission = ReadNumber(root["comm"]).value_or(0)};
}

// Each value is read by itself. An answer that no code refuses must hold the container: without it the card has not
// been activated.
template <class Node>
void ReadRusStandartActivation(const Node& root, TRusStandartActivation& values) {
    using namespace rus_standart;
    values.Error = ReadErrors(root);
    const Node container = root["container"];
    if (!container) {
        if (TryStrToInt(values.Error.Code) == 0) throw std::runtime_error("В ответе нет элемента rsb_ns:container");
        return;
    }
    // The card has been activated by now: a garbled number keeps the amount that was asked for.
    const auto number = [&](std::string_view name, double& value) {
        try {
            if (const auto read = ReadNumber(container[name])) value = *read;
        } catch (const std::runtime_error&) {
        }
    };
    number("amount", values.Amount);
    number("comm", values.Commission);
    ReadText(container["card"], values.CardNumber);
    ReadText(container["expiry"], values.CardExpDate);
    ReadText(container["authcode"], values.AuthCode);
    ReadText(container["dateoper"], values.TransDate);
}
