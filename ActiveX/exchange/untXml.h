// XML messages. Requests are written here, so that their bytes do not depend on the version of MSXML; answers are
// read with MSXML. Names and texts are ANSI on our side.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/exchange/untOleObject.h"

enum class TXmlEncoding { Utf8, Windows1251 };
// Lines are ended by CR LF; an element with children has its start and end tags on lines of their own. Indented
// puts two blanks before an element for each element that holds it.
enum class TXmlLayout { OneLine, ElementPerLine, Indented };

// An element of a request. Names are written as given, prefix included, and a namespace is declared like any
// attribute. Texts and values are escaped; a control character that XML cannot hold becomes a blank.
class TXmlElement {
public:
    explicit TXmlElement(std::string_view name, std::string_view text = {});

    // Returns the new child, which stays where it is while more are added.
    TXmlElement& Add(std::string_view name, std::string_view text = {});
    // Returns this element.
    TXmlElement& Attribute(std::string_view name, std::string_view value);

    // The declaration and, on the next line, this element without indentation. One element a line ends the last
    // line too.
    std::string Document(TXmlEncoding encoding = TXmlEncoding::Utf8, TXmlLayout layout = TXmlLayout::OneLine) const;

private:
    std::string Markup(TXmlLayout layout, size_t depth) const;

    std::string name_;
    std::string attributes_;
    std::string text_;
    std::list<TXmlElement> children_;
};

// A node of an answer, or the lack of one, which has no children and no text:
//
//     ParseXml(answer)["Envelope"]["Body"]["Fault"]["faultstring"].Text()
class TXmlNode {
public:
    explicit TXmlNode(TOleObject node = {}) : node_(std::move(node)) {}

    explicit operator bool() const { return static_cast<bool>(node_); }
    // The first child element of that name, whatever its prefix and namespace.
    TXmlNode operator[](std::string_view localName) const;
    // The first child element, whatever its name; of the document, its root.
    TXmlNode FirstChild() const;
    // The child elements in their order.
    std::vector<TXmlNode> Children() const;
    std::string Text() const;
    // By its qualified name. Throws std::runtime_error when the element lacks it, as a missing element does.
    std::string Attribute(std::string_view name) const;
    // Nothing where the element or its attribute is missing.
    std::optional<std::string> FindAttribute(std::string_view name) const;

private:
    TOleObject node_;
};

// The document, whose child is the root element; the bytes tell their own encoding. Throws std::runtime_error for
// what is not well-formed or has a DTD.
TXmlNode ParseXml(std::string_view bytes);
