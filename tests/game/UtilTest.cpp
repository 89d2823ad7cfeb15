#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/Util.hpp"
#include "platform/core/ByteBuffer.hpp"

using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Error;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes bytesOf(const ByteBuffer& buffer) { return Bytes(buffer.data().begin(), buffer.data().end()); }

struct TextCase {
    const char* label;
    std::string text;
    Bytes image;
};

TEST(UtilAlignedText, WritesTheImageAndReadsItBack) {
    const std::vector<TextCase> cases = {
        {"empty", "", {0, 0, 0, 0}},
        {"abc", "abc", {0, 3, 0, 1, 'a', 'b', 'c', 0}},
        {"abcd", "abcd", {0, 4, 0, 0, 'a', 'b', 'c', 'd'}},
        {"abcde", "abcde", {0, 5, 0, 3, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}},
        {"e acute counts two bytes", "\xC3\xA9", {0, 2, 0, 2, 0xC3, 0xA9, 0, 0}},
    };
    for (const auto& c : cases) {
        ByteBuffer buffer;
        Util::writeAlignedUTF(buffer, c.text);
        EXPECT_EQ(bytesOf(buffer), c.image) << c.label;
        buffer.setPosition(0);
        EXPECT_EQ(Util::readAlignedUTF(buffer), c.text) << c.label;
        EXPECT_EQ(buffer.position(), c.image.size()) << c.label;
    }
}

TEST(UtilAlignedText, ReaderSkipsExactlyTheStoredPadCount) {
    // "abc" with a stored pad count of 5 instead of 1, then an Int32 7.
    ByteBuffer buffer(Bytes{0, 3, 0, 5, 'a', 'b', 'c', 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 7});
    EXPECT_EQ(Util::readAlignedUTF(buffer), "abc");
    EXPECT_EQ(buffer.position(), 12u);
    EXPECT_EQ(buffer.readInt(), 7);

    // A pad count of 0 where 1 was due: the next record starts right after the text.
    ByteBuffer unpadded(Bytes{0, 3, 0, 0, 'a', 'b', 'c', 0, 1, 0, 3, 'x', 0, 0, 0});
    EXPECT_EQ(Util::readAlignedUTF(unpadded), "abc");
    EXPECT_EQ(unpadded.position(), 7u);
}

TEST(UtilAlignedText, ReadingPastTheEndRaisesEndOfFile) {
    struct Case {
        const char* label;
        Bytes bytes;
        std::size_t positionAfter;
    };
    const std::vector<Case> cases = {
        {"inside the length", {0}, 0},
        {"inside the pad count", {0, 5, 0}, 2},
        {"inside the text bytes", {0, 5, 0, 3, 'a', 'b'}, 4},
    };
    for (const auto& c : cases) {
        ByteBuffer buffer(c.bytes);
        EXPECT_THROW(Util::readAlignedUTF(buffer), EOFError) << c.label;
        EXPECT_EQ(buffer.position(), c.positionAfter) << c.label;
    }
}

TEST(UtilAlignedText, NegativeLengthOrPadIsADamagedRecord) {
    // A pad count of -4 would move the reader back onto the same record, over and over in a list.
    for (const Bytes& bytes : {Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}, Bytes{0, 0, 0xFF, 0xFC, 0, 0, 0, 0}}) {
        ByteBuffer buffer(bytes);
        EXPECT_THROW(Util::readAlignedUTF(buffer), EOFError);
    }
    ByteBuffer list(Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFC});
    std::vector<std::string> texts;
    EXPECT_THROW(Util::readStringArray(list, texts), EOFError);
    EXPECT_TRUE(texts.empty());
}

TEST(UtilAlignedText, RefusesTextsLongerThan32767Bytes) {
    ByteBuffer buffer;
    const std::string longest(32767, 'x');
    Util::writeAlignedUTF(buffer, longest);
    EXPECT_EQ(buffer.length(), 4u + 32767u + 1u);
    buffer.setPosition(0);
    EXPECT_EQ(Util::readAlignedUTF(buffer), longest);

    ByteBuffer refused;
    refused.writeInt(42);
    try {
        Util::writeAlignedUTF(refused, std::string(32768, 'x'));
        FAIL() << "a text of 32768 bytes was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Text of 32768 bytes is too long for a binary record (at most 32767 bytes)");
    }
    EXPECT_EQ(refused.length(), 4u);  // nothing of the refused text was written

    // A list with one over-long text writes nothing at all, not even its count.
    ByteBuffer list;
    EXPECT_THROW(Util::writeStringArray(list, {"a", std::string(40000, 'y')}), Error);
    EXPECT_EQ(list.length(), 0u);
}

TEST(UtilStringArray, WritesTheImageAndReadsItBack) {
    struct Case {
        const char* label;
        std::vector<std::string> list;
        Bytes image;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {0, 0, 0, 0}},
        {"a and bb", {"a", "bb"}, {0, 0, 0, 2, 0, 1, 0, 3, 'a', 0, 0, 0, 0, 2, 0, 2, 'b', 'b', 0, 0}},
    };
    for (const auto& c : cases) {
        ByteBuffer buffer;
        Util::writeStringArray(buffer, c.list);
        EXPECT_EQ(bytesOf(buffer), c.image) << c.label;
        buffer.setPosition(0);
        std::vector<std::string> read;
        Util::readStringArray(buffer, read);
        EXPECT_EQ(read, c.list) << c.label;
        EXPECT_EQ(buffer.position(), c.image.size()) << c.label;
    }
}

TEST(UtilStringArray, AppendsToTheTextsAlreadyInTheList) {
    ByteBuffer buffer;
    Util::writeStringArray(buffer, {"c", "d"});
    buffer.setPosition(0);
    std::vector<std::string> list = {"a", "b"};
    Util::readStringArray(buffer, list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(UtilStringArray, ZeroOrNegativeCountReadsNothingFurther) {
    for (const Bytes& count : {Bytes{0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFE}}) {
        Bytes bytes = count;
        bytes.insert(bytes.end(), {0, 1, 0, 3, 'z', 0, 0, 0});
        ByteBuffer buffer(bytes);
        std::vector<std::string> list = {"kept"};
        Util::readStringArray(buffer, list);
        EXPECT_EQ(list, std::vector<std::string>{"kept"});
        EXPECT_EQ(buffer.position(), 4u);
    }
}

TEST(UtilStringArray, ListCutShortRaisesEndOfFileAndLeavesTheListAlone) {
    // Count 2, then "a", then a record that ends inside its text bytes.
    ByteBuffer buffer(Bytes{0, 0, 0, 2, 0, 1, 0, 3, 'a', 0, 0, 0, 0, 4, 0, 0, 'b', 'b'});
    std::vector<std::string> list = {"x"};
    EXPECT_THROW(Util::readStringArray(buffer, list), EOFError);
    EXPECT_EQ(list, std::vector<std::string>{"x"});
    EXPECT_EQ(buffer.position(), 16u);
}

}  // namespace
