/*
 * Tests XmlDocument::parse and the Element views it hands out, using one map-like document that
 * mixes a prolog, a comment, an entity, a character reference and a CDATA section. The first test
 * walks the root's attributes in source order, its direct children with and without a name filter,
 * and attribute lookups with and without a fallback. Later tests check that text() joins
 * descendant text even 50000 levels deep, that an element taken before the document is moved still
 * reads correctly, and that bad input throws Error with the parser's message and a byte offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Error.hpp"
#include "platform/formats/XmlDocument.hpp"

using platform::core::Error;
using platform::formats::XmlDocument;

namespace {

const char* const kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="16" height="10">
 <!-- a comment -->
 <tileset firstgid="1" name="tiles"/>
 <layer name="back" width="16">
  <data encoding="csv">1,2,
3</data>
 </layer>
 <objectgroup name="objects"/>
 <layer name="front"><data>4</data></layer>
 <note>Fish &amp; chips &#233;<b> and <![CDATA[<raw>]]></b> more</note>
</map>)";

// Appends each element's name and its name attribute, or - when it has none, each pair followed by
// a space, so the expected strings end with a trailing space.
std::string names(const std::vector<XmlDocument::Element>& elements) {
    std::string out;
    for (const auto& e : elements) out += std::string(e.name()) + ":" + e.attribute("name", "-") + " ";
    return out;
}

}  // namespace

TEST(XmlDocument, WalksElementsAndAttributes) {
    XmlDocument doc = XmlDocument::parse(kMap);
    XmlDocument::Element map = doc.root();
    EXPECT_EQ(map.name(), "map");
    EXPECT_EQ(map.attribute("width"), "16");
    EXPECT_FALSE(map.attribute("missing").has_value());
    EXPECT_EQ(map.attribute("missing", "fallback"), "fallback");
    EXPECT_EQ(map.attribute("height", "fallback"), "10");

    auto attributes = map.attributes();
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0].first, "version");
    EXPECT_EQ(attributes[1].first, "orientation");
    EXPECT_EQ(attributes[1].second, "orthogonal");
    EXPECT_EQ(attributes[3].first, "height");

    EXPECT_EQ(names(map.children()), "tileset:tiles layer:back objectgroup:objects layer:front note:- ");
    EXPECT_EQ(names(map.children("layer")), "layer:back layer:front ");
    EXPECT_TRUE(map.children("nothing").empty());

    auto first = map.child("layer");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->attribute("name"), "back");
    EXPECT_FALSE(map.child("data").has_value());  // children only, not deeper descendants
    // The newline inside the data element is kept as written, with no trimming.
    EXPECT_EQ(first->child("data")->text(), "1,2,\n3");
    EXPECT_EQ(first->child("data")->attribute("encoding"), "csv");
}

TEST(XmlDocument, TextGathersDescendantsWithEntitiesAndCdata) {
    XmlDocument doc = XmlDocument::parse(kMap);
    // &#233; comes back as the two UTF-8 bytes of é, and the text inside <b> and the raw CDATA
    // contents are joined in document order.
    EXPECT_EQ(doc.root().child("note")->text(), "Fish & chips \xC3\xA9 and <raw> more");
    EXPECT_EQ(doc.root().child("tileset")->text(), "");

    std::string deep;
    // 50000 nested elements, with text only in the innermost one; both parse and text() must
    // handle that depth and still give just x.
    for (int i = 0; i < 50000; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < 50000; ++i) deep += "</a>";
    EXPECT_EQ(XmlDocument::parse(deep).root().text(), "x");
}

TEST(XmlDocument, MovedDocumentKeepsItsElements) {
    XmlDocument doc = XmlDocument::parse("<root><item id='7'/></root>");
    // The element is copied out before the document is moved, and it must still give 7 afterwards.
    XmlDocument::Element item = *doc.root().child("item");
    XmlDocument moved = std::move(doc);
    EXPECT_EQ(item.attribute("id"), "7");
    EXPECT_EQ(moved.root().name(), "root");
}

TEST(XmlDocument, RejectsMalformedText) {
    const std::pair<std::string, std::string> cases[] = {
        {"<a><b></a>", "XML parse error: Start-end tags mismatch at offset 8"},
        {"", "XML parse error: No document element found at offset 0"},
        {"<a attr=1/>", "XML parse error: Error parsing element attribute at offset 8"},
        {"<a>", "XML parse error: Start-end tags mismatch at offset 2"},
    };
    // Each input must throw. The offset is a byte position: in <a><b></a>, offset 8 is the a of
    // the closing tag that does not match <b>.
    for (const auto& [input, expected] : cases) {
        try {
            XmlDocument::parse(input);
            ADD_FAILURE() << "accepted: " << input;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), expected) << "input: " << input;
        }
    }
}
