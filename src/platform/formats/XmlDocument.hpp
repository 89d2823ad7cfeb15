#pragma once
// An XML document (tile maps, locale index): parse once, then walk its elements.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace platform::formats {

class XmlDocument {
public:
    /// One element. It points into its document and is valid as long as the document lives.
    class Element {
    public:
        std::string_view name() const;
        /// The attribute's value, or nothing when the element has no such attribute.
        std::optional<std::string_view> attribute(std::string_view name) const;
        std::string attribute(std::string_view name, std::string_view fallback) const;
        /// Name and value of every attribute, in document order.
        std::vector<std::pair<std::string_view, std::string_view>> attributes() const;
        /// The child elements, in document order (all of them, or those of one name).
        std::vector<Element> children() const;
        std::vector<Element> children(std::string_view name) const;
        /// The first child element of that name.
        std::optional<Element> child(std::string_view name) const;
        /// All text and CDATA inside the element and its descendants, in document order, with
        /// entities and character references resolved.
        std::string text() const;

    private:
        friend class XmlDocument;
        explicit Element(pugi::xml_node_struct* node) : node_(node) {}
        pugi::xml_node_struct* node_;
    };

    /// Raises core::Error "XML parse error: <description> at offset <byte offset>" when the text
    /// is not well-formed or holds no element.
    static XmlDocument parse(std::string_view text);

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    /// The document element.
    Element root() const;

private:
    XmlDocument();
    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace platform::formats
