/*
 * Pairs BytesWriter, which appends values low byte first to a byte vector, with BytesReader, which
 * reads them back from a position. A parameter table writes each value, compares the image, then
 * reads that image and checks the value and that every byte was consumed. Other tests cover
 * zero-terminated and fixed-length texts, EOFError on short reads with the position kept, and a
 * writer appending its own bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/BytesWriter.hpp"

using namespace platform::core;

namespace {

using Bytes = std::vector<std::uint8_t>;

// image is both the expected writer output and the reader input, and value is the read result
// widened to double.
struct LittleEndianCase {
    const char* name;
    std::function<void(BytesWriter&)> write;
    Bytes image;
    std::function<double(BytesReader&)> read;
    double value;
};

class LittleEndianValues : public testing::TestWithParam<LittleEndianCase> {};

// The reader is built on the expected image rather than the writer's output, so a fault on one
// side cannot hide one on the other.
TEST_P(LittleEndianValues, WriteImageAndReadBack) {
    const LittleEndianCase& c = GetParam();
    BytesWriter w;
    c.write(w);
    EXPECT_EQ(w.bytes(), c.image);

    BytesReader r(c.image);
    EXPECT_EQ(c.read(r), c.value);
    EXPECT_EQ(r.position(), c.image.size());
    EXPECT_EQ(r.bytesAvailable(), 0u);
}

// writeByte(0xFF) reads back as 255, so readByte here is unsigned. writeInt16(-2) gives FE FF,
// which readInt16 reads as -2 and readUInt16 as 65534. -1024 is 00 FC FF FF, low byte first.
INSTANTIATE_TEST_SUITE_P(
    Values, LittleEndianValues,
    testing::Values(
        LittleEndianCase{"Byte", [](BytesWriter& w) { w.writeByte(0xFF); }, {0xFF},
                         [](BytesReader& r) { return r.readByte(); }, 255},
        LittleEndianCase{"Int16", [](BytesWriter& w) { w.writeInt16(0x1234); }, {0x34, 0x12},
                         [](BytesReader& r) { return r.readInt16(); }, 0x1234},
        LittleEndianCase{"Int16Negative", [](BytesWriter& w) { w.writeInt16(-2); }, {0xFE, 0xFF},
                         [](BytesReader& r) { return r.readInt16(); }, -2},
        LittleEndianCase{"UInt16", [](BytesWriter& w) { w.writeInt16(-2); }, {0xFE, 0xFF},
                         [](BytesReader& r) { return r.readUInt16(); }, 65534},
        LittleEndianCase{"Int32", [](BytesWriter& w) { w.writeInt32(0x12345678); }, {0x78, 0x56, 0x34, 0x12},
                         [](BytesReader& r) { return r.readInt32(); }, 0x12345678},
        LittleEndianCase{"Int32Negative", [](BytesWriter& w) { w.writeInt32(-1024); }, {0x00, 0xFC, 0xFF, 0xFF},
                         [](BytesReader& r) { return r.readInt32(); }, -1024},
        LittleEndianCase{"UInt32", [](BytesWriter& w) { w.writeUInt32(0xFFFFFFFEu); }, {0xFE, 0xFF, 0xFF, 0xFF},
                         [](BytesReader& r) { return r.readUInt32(); }, 4294967294.0},
        LittleEndianCase{"Float", [](BytesWriter& w) { w.writeFloat(1.0); }, {0x00, 0x00, 0x80, 0x3F},
                         [](BytesReader& r) { return r.readFloat(); }, 1.0},
        LittleEndianCase{"Float32Precision", [](BytesWriter& w) { w.writeFloat(0.1); }, {0xCD, 0xCC, 0xCC, 0x3D},
                         [](BytesReader& r) { return r.readFloat(); }, static_cast<double>(0.1f)}),
    [](const testing::TestParamInfo<LittleEndianCase>& info) { return std::string(info.param.name); });

// readUntil returns the bytes before the terminator and consumes the terminator too: "layer" is
// five bytes, so the position is 6. Two zeros in a row give an empty text, and UTF-8 bytes pass
// through unchanged.
TEST(BytesReader, ReadsZeroTerminatedTexts) {
    BytesWriter w;
    w.writeString("layer");
    w.writeByte(0);
    w.writeByte(0);  // an empty text
    w.writeString("\xC3\xA9t\xC3\xA9");
    w.writeByte(0);
    w.writeInt16(7);
    BytesReader r(w.take());
    EXPECT_EQ(r.readUntil(0), "layer");
    EXPECT_EQ(r.position(), 6u);
    EXPECT_EQ(r.readUntil(0), "");
    EXPECT_EQ(r.readUntil(0), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(r.readInt16(), 7);
}

// readString takes exactly its count, here keeping the embedded zero, and readBytes(0) returns an
// empty vector.
TEST(BytesReader, ReadsFixedLengthTextsAndBytes) {
    BytesReader r(Bytes{'a', 'b', 'c', 0, 'd', 1, 2});
    EXPECT_EQ(r.readString(5), std::string("abc\0d", 5));
    EXPECT_EQ(r.readBytes(2), (Bytes{1, 2}));
    EXPECT_EQ(r.readBytes(0), Bytes{});
}

// image is the reader's data, position is set before the read, and read must fail.
struct ReaderEofCase {
    const char* name;
    Bytes image;
    std::size_t position;
    std::function<void(BytesReader&)> read;
};

class BytesReaderEof : public testing::TestWithParam<ReaderEofCase> {};

// The catch names EOFError itself, so a throw of another Error type fails the test. The position
// must not move.
TEST_P(BytesReaderEof, ThrowsAndKeepsThePosition) {
    const ReaderEofCase& c = GetParam();
    BytesReader r(c.image);
    r.setPosition(c.position);
    try {
        c.read(r);
        FAIL() << "no error";
    } catch (const EOFError& e) {
        EXPECT_NE(std::string(e.what()).find("End of data"), std::string::npos) << e.what();
    }
    EXPECT_EQ(r.position(), c.position);
}

// A text without a terminator throws rather than returning the rest. Positions past the end (5 of
// 2, 6 of 4) throw for both terminator searches and fixed reads.
INSTANTIATE_TEST_SUITE_P(
    Reads, BytesReaderEof,
    testing::Values(ReaderEofCase{"ByteFromEmpty", {}, 0, [](BytesReader& r) { r.readByte(); }},
                    ReaderEofCase{"Int16WithOneLeft", {1, 2, 3}, 2, [](BytesReader& r) { r.readInt16(); }},
                    ReaderEofCase{"Int32WithThreeLeft", {1, 2, 3}, 0, [](BytesReader& r) { r.readInt32(); }},
                    ReaderEofCase{"FloatPastEnd", {1, 2, 3, 4}, 6, [](BytesReader& r) { r.readFloat(); }},
                    ReaderEofCase{"BytesLongerThanData", {1, 2, 3}, 1, [](BytesReader& r) { r.readBytes(3); }},
                    ReaderEofCase{"TextLongerThanData", {'a', 'b'}, 0, [](BytesReader& r) { r.readString(3); }},
                    ReaderEofCase{"TextWithoutTerminator", {'a', 'b', 'c'}, 1,
                                  [](BytesReader& r) { r.readUntil(0); }},
                    ReaderEofCase{"TerminatorSearchPastEnd", {'a', 0}, 5, [](BytesReader& r) { r.readUntil(0); }}),
    [](const testing::TestParamInfo<ReaderEofCase>& info) { return std::string(info.param.name); });

// The argument refers to the writer's own vector. The test checks for the 40 bytes twice, that is,
// the source as it was before the append grew it.
TEST(BytesWriter, WritesItsOwnBytesAgain) {
    BytesWriter w;
    for (int i = 0; i < 40; ++i) w.writeByte(i);
    w.writeBytes(w.bytes());
    ASSERT_EQ(w.bytes().size(), 80u);
    for (std::size_t i = 0; i < 80; ++i) EXPECT_EQ(w.bytes()[i], i % 40);
}

}  // namespace
