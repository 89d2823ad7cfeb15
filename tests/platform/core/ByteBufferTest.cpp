/*
 * Tests for ByteBuffer, a growable byte store with one read/write position. Three parameter tables
 * check the exact bytes each write produces, the value and position each read returns, and that a
 * read past the end throws EOFError without moving the position. The other tests cover changes of
 * length, overwriting versus growing, patching placeholders, the zero tail of storage, copies
 * between buffers and independent copies. Ints and shorts come out high byte first and floats low
 * byte first under either endian setting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

using namespace platform::core;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the buffer's data view into a vector so gtest can compare it with an expected image and
// print both on failure.
Bytes dataOf(const ByteBuffer& b) { return Bytes(b.data().begin(), b.data().end()); }

// name becomes the gtest case name, write runs on a fresh buffer, and expected is the whole byte
// image afterwards.
struct WriteCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes expected;
};

class ByteBufferWrite : public testing::TestWithParam<WriteCase> {};

// Each case runs once per endian setting against the same expected bytes, so it passes only if the
// setting leaves the output unchanged. Length and position must both equal the image size because
// writes append from position 0.
TEST_P(ByteBufferWrite, WritesTheByteImage) {
    const WriteCase& c = GetParam();
    for (Endian endian : {Endian::BigEndian, Endian::LittleEndian}) {
        ByteBuffer b;
        b.setEndian(endian);  // kept as data: the byte order of the values never changes
        c.write(b);
        // Prints the enum's integer so a failure shows which of the two runs broke.
        EXPECT_EQ(dataOf(b), c.expected) << "endian setting " << static_cast<int>(endian);
        EXPECT_EQ(b.length(), c.expected.size());
        EXPECT_EQ(b.position(), c.expected.size());
    }
}

// Worked values: writeInt(-2) gives two's complement FF FF FF FE. writeShort(0x12345) keeps the
// low 16 bits 0x2345, and writeByte(0x17F) keeps 0x7F. writeFloat(0.1) stores the nearest
// single-precision value. writeUTFBytes copies the raw UTF-8 bytes with no length prefix or
// terminator, and an empty string writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, ByteBufferWrite,
    testing::Values(
        WriteCase{"IntOne", [](ByteBuffer& b) { b.writeInt(1); }, {0x00, 0x00, 0x00, 0x01}},
        WriteCase{"IntBigEndian", [](ByteBuffer& b) { b.writeInt(0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
        WriteCase{"IntNegative", [](ByteBuffer& b) { b.writeInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        WriteCase{"IntMin", [](ByteBuffer& b) { b.writeInt(INT32_MIN); }, {0x80, 0x00, 0x00, 0x00}},
        WriteCase{"Short", [](ByteBuffer& b) { b.writeShort(0x1234); }, {0x12, 0x34}},
        WriteCase{"ShortNegative", [](ByteBuffer& b) { b.writeShort(-2); }, {0xFF, 0xFE}},
        WriteCase{"ShortKeepsLow16Bits", [](ByteBuffer& b) { b.writeShort(0x12345); }, {0x23, 0x45}},
        WriteCase{"ByteNegative", [](ByteBuffer& b) { b.writeByte(-1); }, {0xFF}},
        WriteCase{"ByteKeepsLow8Bits", [](ByteBuffer& b) { b.writeByte(0x17F); }, {0x7F}},
        WriteCase{"FloatOneLittleEndian", [](ByteBuffer& b) { b.writeFloat(1.0); }, {0x00, 0x00, 0x80, 0x3F}},
        WriteCase{"FloatNegative", [](ByteBuffer& b) { b.writeFloat(-2.5); }, {0x00, 0x00, 0x20, 0xC0}},
        WriteCase{"FloatRoundedTo32Bits", [](ByteBuffer& b) { b.writeFloat(0.1); }, {0xCD, 0xCC, 0xCC, 0x3D}},
        WriteCase{"Utf8Ascii", [](ByteBuffer& b) { b.writeUTFBytes("abc"); }, {0x61, 0x62, 0x63}},
        WriteCase{"Utf8TwoByteCharacter", [](ByteBuffer& b) { b.writeUTFBytes("\xC3\xA9"); }, {0xC3, 0xA9}},
        WriteCase{"Utf8Empty", [](ByteBuffer& b) { b.writeUTFBytes(""); }, {}},
        WriteCase{"MixedRecord",
                  [](ByteBuffer& b) {
                      // The record is 2+2+3+1+4+4 = 16 bytes, with the float at offsets 8 to 11
                      // (low byte first) followed by -1 as four FF bytes.
                      b.writeShort(3);
                      b.writeShort(1);
                      b.writeUTFBytes("abc");
                      b.writeByte(0);
                      b.writeFloat(1.0);
                      b.writeInt(-1);
                  },
                  {0x00, 0x03, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// read widens its result to double so signed, unsigned and float reads share one expected field.
// width is the number of bytes the read must consume.
struct ReadCase {
    const char* name;
    Bytes image;
    std::function<double(ByteBuffer&)> read;
    double expected;
    std::size_t width;
};

class ByteBufferRead : public testing::TestWithParam<ReadCase> {};

// The buffer starts at position 0 over the image. In the Short case the trailing 0x99 stays
// unread, and position 2 shows it.
TEST_P(ByteBufferRead, ReadsTheValueAndAdvances) {
    const ReadCase& c = GetParam();
    ByteBuffer b(c.image);
    EXPECT_EQ(c.read(b), c.expected);
    EXPECT_EQ(b.position(), c.width);
}

// The same FF FF FF FE reads as -2 through readInt and as 4294967294 through readUnsignedInt. 0x80
// reads as -128 signed and 128 unsigned. The 0.1 case compares exactly against 0.1f widened,
// because readFloat yields the single-precision value.
INSTANTIATE_TEST_SUITE_P(
    Values, ByteBufferRead,
    testing::Values(
        ReadCase{"Int", {0x12, 0x34, 0x56, 0x78}, [](ByteBuffer& b) { return b.readInt(); }, 0x12345678, 4},
        ReadCase{"IntNegative", {0xFF, 0xFF, 0xFF, 0xFE}, [](ByteBuffer& b) { return b.readInt(); }, -2, 4},
        ReadCase{"UnsignedInt", {0xFF, 0xFF, 0xFF, 0xFE}, [](ByteBuffer& b) { return b.readUnsignedInt(); },
                 4294967294.0, 4},
        ReadCase{"Short", {0xFF, 0xFE, 0x99}, [](ByteBuffer& b) { return b.readShort(); }, -2, 2},
        ReadCase{"UnsignedShort", {0xFF, 0xFE}, [](ByteBuffer& b) { return b.readUnsignedShort(); }, 65534, 2},
        ReadCase{"ByteSigned", {0x80}, [](ByteBuffer& b) { return b.readByte(); }, -128, 1},
        ReadCase{"UnsignedByte", {0x80}, [](ByteBuffer& b) { return b.readUnsignedByte(); }, 128, 1},
        ReadCase{"FloatLittleEndian", {0x00, 0x00, 0x80, 0x3F}, [](ByteBuffer& b) { return b.readFloat(); }, 1.0, 4},
        ReadCase{"FloatKeeps32BitValue", {0xCD, 0xCC, 0xCC, 0x3D}, [](ByteBuffer& b) { return b.readFloat(); },
                 static_cast<double>(0.1f), 4}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The count is in bytes, not characters: 2 yields the one two-byte character, 0 returns an empty
// string without moving, and the last 2 bytes leave nothing available.
TEST(ByteBuffer, ReadsUtf8RunOfGivenByteCount) {
    ByteBuffer b(Bytes{0xC3, 0xA9, 0x61, 0x62});
    EXPECT_EQ(b.readUTFBytes(2), "\xC3\xA9");
    EXPECT_EQ(b.readUTFBytes(0), "");
    EXPECT_EQ(b.readUTFBytes(2), "ab");
    EXPECT_EQ(b.bytesAvailable(), 0u);
}

// length is the size of a buffer filled with 0x11, position is set before the read, and read must
// fail.
struct EofCase {
    const char* name;
    std::size_t length;
    std::size_t position;
    std::function<void(ByteBuffer&)> read;
};

class ByteBufferEof : public testing::TestWithParam<EofCase> {};

// Position and length both stay as they were, so a failing read consumes nothing, not even the
// bytes that were present.
TEST_P(ByteBufferEof, ThrowsAndKeepsThePosition) {
    const EofCase& c = GetParam();
    ByteBuffer b(Bytes(c.length, 0x11));
    b.setPosition(c.position);
    EXPECT_THROW(c.read(b), EOFError);
    EXPECT_EQ(b.position(), c.position);
    EXPECT_EQ(b.length(), c.length);
}

// Covers reading exactly at the end, a position set past the length (9 in a 1-byte buffer), and
// partial shortfalls such as three bytes left for a 4-byte int. BytesLongerThanData asks for 3
// bytes at position 2 of 4.
INSTANTIATE_TEST_SUITE_P(
    Reads, ByteBufferEof,
    testing::Values(EofCase{"IntFromEmpty", 0, 0, [](ByteBuffer& b) { b.readInt(); }},
                    EofCase{"IntWithThreeLeft", 4, 1, [](ByteBuffer& b) { b.readInt(); }},
                    EofCase{"UnsignedIntWithTwoLeft", 6, 4, [](ByteBuffer& b) { b.readUnsignedInt(); }},
                    EofCase{"FloatWithThreeLeft", 3, 0, [](ByteBuffer& b) { b.readFloat(); }},
                    EofCase{"ShortWithOneLeft", 5, 4, [](ByteBuffer& b) { b.readShort(); }},
                    EofCase{"UnsignedShortAtEnd", 2, 2, [](ByteBuffer& b) { b.readUnsignedShort(); }},
                    EofCase{"ByteAtEnd", 1, 1, [](ByteBuffer& b) { b.readByte(); }},
                    EofCase{"UnsignedBytePastEnd", 1, 9, [](ByteBuffer& b) { b.readUnsignedByte(); }},
                    EofCase{"Utf8RunLongerThanData", 4, 1, [](ByteBuffer& b) { b.readUTFBytes(4); }},
                    EofCase{"BytesLongerThanData", 4, 2,
                            [](ByteBuffer& b) {
                                // The target is a separate empty buffer, so the failure comes from
                                // the source having too few bytes.
                                ByteBuffer target;
                                b.readBytes(target, 0, 3);
                            }}),
    [](const testing::TestParamInfo<EofCase>& info) { return std::string(info.param.name); });

// The error is caught as the base Error and then checked to be an EOFError. Its text names the
// position where the failing read began: 1, after one byte was read.
TEST(ByteBuffer, EofErrorIsACoreErrorWithAClearText) {
    ByteBuffer b(Bytes{1, 2});
    b.readByte();
    try {
        b.readInt();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(dynamic_cast<const EOFError*>(&e), nullptr);
        const std::string text = e.what();
        EXPECT_NE(text.find("End of data"), std::string::npos) << text;
        EXPECT_NE(text.find("position 1"), std::string::npos) << text;
    }
    // The buffer stays usable: the byte that is there still reads.
    EXPECT_EQ(b.readByte(), 2);
}

// Growing appends zeros and keeps the position. Shrinking truncates and pulls a position beyond
// the new length back to it (4 becomes 2).
TEST(ByteBuffer, SettingLengthGrowsWithZerosAndTruncates) {
    ByteBuffer b;
    b.writeInt(0x01020304);
    b.setLength(6);
    EXPECT_EQ(dataOf(b), (Bytes{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(b.position(), 4u);

    b.setLength(2);
    EXPECT_EQ(dataOf(b), (Bytes{1, 2}));
    EXPECT_EQ(b.position(), 2u) << "position moves back to the new length";

    // Bytes cut off do not come back when the buffer grows again.
    b.setLength(4);
    EXPECT_EQ(dataOf(b), (Bytes{1, 2, 0, 0}));

    // Position 1 lies inside the new length 3, so it is left alone.
    b.setPosition(1);
    b.setLength(3);
    EXPECT_EQ(b.position(), 1u) << "a position inside the new length stays";
}

// A write inside the data overwrites only its own width, so the short at 2 leaves the length at 8.
// An int at 6 overwrites two bytes and appends two, giving length 10.
TEST(ByteBuffer, WritingInsideOverwritesAndPastTheEndGrows) {
    ByteBuffer b;
    b.writeInt(0x11111111);
    b.writeInt(0x22222222);
    b.setPosition(2);
    b.writeShort(0x3344);
    EXPECT_EQ(dataOf(b), (Bytes{0x11, 0x11, 0x33, 0x44, 0x22, 0x22, 0x22, 0x22}));
    EXPECT_EQ(b.length(), 8u);

    b.setPosition(6);
    b.writeInt(0x55667788);
    EXPECT_EQ(dataOf(b), (Bytes{0x11, 0x11, 0x33, 0x44, 0x22, 0x22, 0x55, 0x66, 0x77, 0x88}));

    // A write beyond the length fills the gap with zero bytes.
    b.setPosition(12);
    // Position 12 is past length 10, so bytes 10 and 11 are zero-filled and the length becomes 13.
    b.writeByte(9);
    EXPECT_EQ(b.length(), 13u);
    EXPECT_EQ(dataOf(b), (Bytes{0x11, 0x11, 0x33, 0x44, 0x22, 0x22, 0x55, 0x66, 0x77, 0x88, 0, 0, 9}));
}

TEST(ByteBuffer, PatchesAPlaceholderAndReturnsToTheEnd) {
    // A count and an end offset are written as placeholders and patched once known.
    ByteBuffer b;
    b.writeInt(0);  // count
    const std::size_t countAt = 0;
    b.writeInt(0x0A);
    // endAt is 8 here, after two ints.
    const std::size_t endAt = b.position();
    b.writeInt(0);  // end offset
    b.writeFloat(1.0);
    // end is 16, after the end-offset placeholder and a 4-byte float, and this 16 is the value
    // patched into bytes 8 to 11.
    const std::size_t end = b.position();
    b.setPosition(endAt);
    b.writeInt(static_cast<std::int32_t>(end));
    b.setPosition(countAt);
    b.writeInt(1);
    // Moving back to the length makes the short append at 16 instead of overwriting the count.
    b.setPosition(b.length());
    b.writeShort(7);
    EXPECT_EQ(dataOf(b), (Bytes{0, 0, 0, 1, 0, 0, 0, 0x0A, 0, 0, 0, 16, 0, 0, 0x80, 0x3F, 0, 7}));

    b.setPosition(0);
    EXPECT_EQ(b.readInt(), 1);
    EXPECT_EQ(b.readInt(), 0x0A);
    // Reading the patched offset lets a reader jump over the float straight to the trailing short.
    const auto skipTo = static_cast<std::size_t>(b.readInt());
    b.setPosition(skipTo);
    EXPECT_EQ(b.readShort(), 7);
}

// storage() may be larger than length(). After 37 writes cut to 30, every storage byte from 30 on
// must read zero, so truncation leaves no trace of bytes 31 to 37.
TEST(ByteBuffer, StorageMayExceedLengthWithAZeroTail) {
    ByteBuffer b;
    for (int i = 1; i <= 37; ++i) b.writeByte(i);
    b.setLength(30);
    const auto storage = b.storage();
    ASSERT_GE(storage.size(), b.length());
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(storage[i], i + 1);
    for (std::size_t i = 30; i < storage.size(); ++i) EXPECT_EQ(storage[i], 0) << "storage byte " << i;

    // A buffer made over a stored storage has the storage's size as its length.
    ByteBuffer restored(Bytes(storage.begin(), storage.end()));
    EXPECT_EQ(restored.length(), storage.size());
    EXPECT_EQ(restored.storage().size(), storage.size());
    EXPECT_EQ(restored.position(), 0u);
    restored.setPosition(29);
    EXPECT_EQ(restored.readByte(), 30);
}

// A buffer over given bytes has storage of exactly their size, and its default endian is
// BigEndian, whose underlying value is 0.
TEST(ByteBuffer, BufferOverBytesHasExactlyTheirLength) {
    ByteBuffer b(Bytes{1, 2});
    EXPECT_EQ(b.length(), 2u);
    EXPECT_EQ(b.storage().size(), 2u);
    EXPECT_EQ(b.endian(), Endian::BigEndian);
    EXPECT_EQ(static_cast<int>(b.endian()), 0);
}

// clear drops storage as well as length and position, so the next read fails.
TEST(ByteBuffer, ClearEmptiesEverything) {
    ByteBuffer b;
    b.writeInt(5);
    b.setPosition(2);
    b.clear();
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.position(), 0u);
    EXPECT_EQ(b.storage().size(), 0u);
    EXPECT_THROW(b.readByte(), EOFError);
}

// bytesAvailable is length minus position, floored at 0 when the position (10) lies past the
// 3-byte end.
TEST(ByteBuffer, BytesAvailable) {
    ByteBuffer b(Bytes{1, 2, 3});
    EXPECT_EQ(b.bytesAvailable(), 3u);
    b.readShort();
    EXPECT_EQ(b.bytesAvailable(), 1u);
    b.setPosition(10);
    EXPECT_EQ(b.bytesAvailable(), 0u);
}

// offset and count select a range of a five-byte source, and count 0 means up to the source's end.
struct RunCase {
    const char* name;
    std::size_t offset;
    std::size_t count;
    Bytes written;
};

class ByteBufferWriteBytes : public testing::TestWithParam<RunCase> {};

// One byte is written first, so the copy appends at position 1 and the expected image is {1}
// followed by the copied range.
TEST_P(ByteBufferWriteBytes, CopiesTheSourceRange) {
    const RunCase& c = GetParam();
    const ByteBuffer source(Bytes{10, 11, 12, 13, 14});
    ByteBuffer b;
    b.writeByte(1);
    b.writeBytes(source, c.offset, c.count);
    Bytes expected{1};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    EXPECT_EQ(dataOf(b), expected);
    EXPECT_EQ(b.position(), expected.size());
}

// An offset equal to the source length with count 0 copies nothing and does not throw.
INSTANTIATE_TEST_SUITE_P(Ranges, ByteBufferWriteBytes,
                         testing::Values(RunCase{"Whole", 0, 0, {10, 11, 12, 13, 14}},
                                         RunCase{"FromOffsetToEnd", 3, 0, {13, 14}},
                                         RunCase{"OffsetAndCount", 1, 2, {11, 12}},
                                         RunCase{"OffsetAtEnd", 5, 0, {}}),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Offset 4 lies past a 3-byte source, and offset 1 with count 3 needs one byte beyond the end.
// Both throw before writing, so the length stays 0.
TEST(ByteBuffer, WriteBytesRejectsARangeOutsideTheSource) {
    const ByteBuffer source(Bytes{1, 2, 3});
    ByteBuffer b;
    EXPECT_THROW(b.writeBytes(source, 4, 0), Error);
    EXPECT_THROW(b.writeBytes(source, 1, 3), Error);
    EXPECT_EQ(b.length(), 0u);
}

// Source and destination are the same buffer. The result must be the original 20 bytes twice, so
// the copy takes the bytes present at the call even while the write grows that buffer.
TEST(ByteBuffer, WriteBytesOfItselfDoublesTheData) {
    ByteBuffer b;
    for (int i = 0; i < 20; ++i) b.writeByte(i);
    b.writeBytes(b);
    ASSERT_EQ(b.length(), 40u);
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(b.data()[i], i % 20);
}

// The target offset 3 lies past the 2-byte target, so byte 2 is zero-filled. The target's own
// position stays 1, and the source advances by the count, from 1 to 3.
TEST(ByteBuffer, ReadBytesIntoTargetAtOffset) {
    ByteBuffer b(Bytes{1, 2, 3, 4, 5});
    b.setPosition(1);
    ByteBuffer target(Bytes{9, 9});
    target.setPosition(1);
    b.readBytes(target, 3, 2);
    EXPECT_EQ(dataOf(target), (Bytes{9, 9, 0, 2, 3}));
    EXPECT_EQ(target.position(), 1u);
    EXPECT_EQ(b.position(), 3u);

    ByteBuffer rest;
    b.readBytes(rest);  // count 0: everything available
    EXPECT_EQ(dataOf(rest), (Bytes{4, 5}));
    EXPECT_EQ(b.position(), 5u);
}

// The copy owns its own bytes, so overwriting b at position 0 leaves a unchanged.
TEST(ByteBuffer, CopiesAreIndependent) {
    ByteBuffer a;
    a.writeInt(1);
    ByteBuffer b = a;
    b.setPosition(0);
    b.writeInt(2);
    EXPECT_EQ(dataOf(a), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(dataOf(b), (Bytes{0, 0, 0, 2}));
}

}  // namespace
