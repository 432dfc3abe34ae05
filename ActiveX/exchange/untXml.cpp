/*
 * Builds requests as strings and reads answers through the MSXML document model. A request is a
 * tree of TXmlElement whose texts and attribute values are escaped when they are stored, so
 * writing it is plain concatenation, with one conversion to the wanted encoding at the end.
 * Reading starts at ParseXml, which sets the parser's options, loads the bytes and wraps the
 * document in a TXmlNode. Lookups from there step over whatever is not an element, and a missing
 * element is an empty node, so they can be chained without a test at each step.
 */
#include "ActiveX/exchange/untXml.h"

#include <shlwapi.h>

#include <stdexcept>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

constexpr unsigned kWindows1251 = 1251;
constexpr int kElementNode = 1;

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char ch : text) {
        switch (ch) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            // A parser would normalise these three.
            case '\t':
            case '\n':
            // Widened to int so that the number is written and not the character: a tab gives
            // &#9;.
            case '\r': escaped += Format("&#%d;", int{ch}); break;
            // Where char is signed, a Cyrillic letter in ANSI is negative; without the cast it
            // would count as a control character and become a blank.
            default: escaped += static_cast<unsigned char>(ch) < ' ' ? ' ' : ch;
        }
    }
    return escaped;
}

// The stream takes its own copy of the bytes. SHCreateMemStream reports a failure by null alone,
// which is treated as lack of memory.
TComPtr<IStream> StreamOf(std::string_view bytes) {
    TComPtr<IStream> stream;
    *stream.Put() = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (!stream) throw std::bad_alloc();
    return stream;
}

[[noreturn]] void RaiseUnreadable(const std::string& reason) {
    throw std::runtime_error(Trim("Ошибка разбора XML. " + reason));
}

// A broken document gives false, or under Wine a failed call.
void Load(const TOleObject& document, std::string_view bytes) try {
    if (!document.Call("load", StreamOf(bytes).Get()).AsBool()) {
        RaiseUnreadable(document.Object("parseError").Get("reason").AsString());
    }
} catch (const EOleSysError& error) {
    // Gives a failed call the same exception type as a broken document.
    RaiseUnreadable(error.what());
}

// The node itself when it is an element, else the first element among the siblings after it.
TOleObject ElementFrom(TOleObject node) {
    while (node && node.Get("nodeType").AsInteger() != kElementNode) node = node.Object("nextSibling");
    return node;
}

TOleObject FirstElement(const TOleObject& parent) {
    return parent ? ElementFrom(parent.Object("firstChild")) : TOleObject();
}

// Starts at the sibling, because ElementFrom would return the element itself and the loops over
// children would never end.
TOleObject NextElement(const TOleObject& element) {
    return ElementFrom(element.Object("nextSibling"));
}

}  // namespace

TXmlElement::TXmlElement(std::string_view name, std::string_view text) : name_(name), text_(Escaped(text)) {}

TXmlElement& TXmlElement::Add(std::string_view name, std::string_view text) {
    return children_.emplace_back(name, text);
}

TXmlElement& TXmlElement::Attribute(std::string_view name, std::string_view value) {
    attributes_ += Format(" %s=\"%s\"", name, Escaped(value));
    return *this;
}

std::string TXmlElement::Document(TXmlEncoding encoding, TXmlLayout layout) const {
    const bool utf8 = encoding == TXmlEncoding::Utf8;
    const std::string declaration = Format("<?xml version=\"1.0\" encoding=\"%s\"?>", utf8 ? "utf-8" : "windows-1251");
    // All parts are joined in ANSI and converted once, so the bytes agree with the encoding that
    // the declaration names.
    return EncodeText(AnsiToWide(declaration + kLineBreak + Markup(layout, 0)), utf8 ? CP_UTF8 : kWindows1251);
}

// An element's own text comes before its children, and an empty element still gets both tags.
// Indented, an element a that holds b with the text x takes three lines: the start tag of a, b
// after two blanks, the end tag of a.
std::string TXmlElement::Markup(TXmlLayout layout, size_t depth) const {
    const std::string lineEnd = layout == TXmlLayout::OneLine ? "" : kLineBreak;
    const std::string indent(layout == TXmlLayout::Indented ? 2 * depth : 0, ' ');
    std::string markup = indent + '<' + name_ + attributes_ + '>' + text_;
    if (!children_.empty()) {
        markup += lineEnd;
        for (const TXmlElement& child : children_) markup += child.Markup(layout, depth + 1);
        markup += indent;
    }
    return markup + "</" + name_ + '>' + lineEnd;
}

TXmlNode TXmlNode::operator[](std::string_view localName) const {
    // Compares the name without its prefix, so "Body" finds soap:Body. Later elements of the same
    // name are reached through Children.
    for (TOleObject child = FirstElement(node_); child; child = NextElement(child)) {
        if (child.Get("baseName").AsString() == localName) return TXmlNode(child);
    }
    return TXmlNode();
}

TXmlNode TXmlNode::FirstChild() const {
    return TXmlNode(FirstElement(node_));
}

std::vector<TXmlNode> TXmlNode::Children() const {
    std::vector<TXmlNode> children;
    for (TOleObject child = FirstElement(node_); child; child = NextElement(child)) children.emplace_back(child);
    return children;
}

std::string TXmlNode::Text() const {
    return node_ ? node_.Get("text").AsString() : std::string();
}

std::string TXmlNode::Attribute(std::string_view name) const {
    // FindAttribute gives nothing in both cases, so the missing element is told apart here, before
    // its name is needed for the other message.
    if (!node_) throw std::runtime_error(Format("Нет атрибута \"%s\": нет элемента", name));
    std::optional<std::string> value = FindAttribute(name);
    if (!value) {
        throw std::runtime_error(Format("В элементе <%s> нет атрибута \"%s\"", node_.Get("nodeName").AsString(), name));
    }
    return std::move(*value);
}

std::optional<std::string> TXmlNode::FindAttribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    const TVariant value = node_.Call("getAttribute", name);
    // A missing attribute comes back as a null variant, which keeps it distinct from one that is
    // present with an empty value.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) return std::nullopt;
    return value.AsString();
}

TXmlNode ParseXml(std::string_view bytes) {
    const TOleObject document = TOleObject::Create("Msxml2.DOMDocument.6.0");
    // The options act on parsing and must precede Load. Were loading asynchronous, the result and
    // parseError could be looked at before the document is complete.
    document.Put("async", false);
    document.Put("validateOnParse", false);
    document.Put("resolveExternals", false);
    document.Call("setProperty", "ProhibitDTD", true);
    Load(document, bytes);
    // Wine accepts the prohibition and ignores it.
    if (document.Object("doctype")) RaiseUnreadable("DTD запрещён.");
    return TXmlNode(document);
}
