/*
 * Wraps a pugixml document behind XmlDocument and Element. parse loads UTF-8 text into a heap-held
 * pugi document, and root hands out its document element. Each Element is a raw node pointer that
 * is turned back into a pugi::xml_node on every call. Elements, and the string_views they return,
 * point into the document, so they stay usable only while the XmlDocument that made them lives. A
 * move transfers only the owning pointer, so the nodes themselves never move.
 */
#include "platform/formats/XmlDocument.hpp"

#include <pugixml.hpp>

#include "platform/core/Error.hpp"

namespace platform::formats {

// The document is held through a unique_ptr so the header needs only forward declarations; the
// defaulted move and destructor are defined here, where pugi::xml_document is complete.
XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(std::string_view text) {
    XmlDocument doc;
    pugi::xml_parse_result result =
        doc.document_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // pugixml reports failure through the result's bool conversion; the message carries pugixml's
    // own description and the byte offset where parsing stopped.
    if (!result) {
        throw core::Error(std::string("XML parse error: ") + result.description() + " at offset " +
                          std::to_string(result.offset));
    }
    return doc;
}

XmlDocument::Element XmlDocument::root() const { return Element(document_->document_element().internal_object()); }

std::string_view XmlDocument::Element::name() const { return pugi::xml_node(node_).name(); }

// A linear scan comparing exact, case-sensitive names; if a name repeats, the first one in
// document order wins.
std::optional<std::string_view> XmlDocument::Element::attribute(std::string_view name) const {
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes())
        if (name == a.name()) return std::string_view(a.value());
    return std::nullopt;
}

// The fallback applies only when the attribute is absent; a present but empty attribute yields "",
// not the fallback.
std::string XmlDocument::Element::attribute(std::string_view name, std::string_view fallback) const {
    return std::string(attribute(name).value_or(fallback));
}

std::vector<std::pair<std::string_view, std::string_view>> XmlDocument::Element::attributes() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

// Only element nodes are kept; text, CDATA, comments and processing instructions between elements
// are skipped.
std::vector<XmlDocument::Element> XmlDocument::Element::children() const {
    std::vector<Element> out;
    for (pugi::xml_node c : pugi::xml_node(node_).children())
        if (c.type() == pugi::node_element) out.push_back(Element(c.internal_object()));
    return out;
}

std::vector<XmlDocument::Element> XmlDocument::Element::children(std::string_view name) const {
    std::vector<Element> out;
    for (pugi::xml_node c : pugi::xml_node(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) out.push_back(Element(c.internal_object()));
    return out;
}

std::optional<XmlDocument::Element> XmlDocument::Element::child(std::string_view name) const {
    for (pugi::xml_node c : pugi::xml_node(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) return Element(c.internal_object());
    return std::nullopt;
}

std::string XmlDocument::Element::text() const {
    // Walks the subtree without recursion, so deep documents cannot exhaust the stack.
    std::string out;
    const pugi::xml_node top(node_);
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        // Pre-order walk: go down to the first child when there is one, otherwise move sideways or
        // back up. For <a>x<b>y</b>z</a> this collects "xyz".
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        if (n == top) break;
        n = n.next_sibling();
    }
    return out;
}

}  // namespace platform::formats
