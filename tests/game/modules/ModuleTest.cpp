/*
 * Tests the base Module record against bytes built by hand. putInt writes big-endian 32-bit
 * values, and BlockBuilder uses it to build blocks with a count and fields whose end offsets are
 * absolute. This lets the tests give Module::load negative counts, foreign fields, wrong types and
 * bad offsets that a normal save never produces. The save tests fix the exact layout: a count of
 * three, then the three base fields, each as key, end offset and a 4-byte value, 40 bytes in all.
 * globalSave writes no fields, and globalLoad reads a room block but applies none of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/Module.hpp"
#include "harness/ByteVectors.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldKey.hpp"

using modules::FieldBlockReader;
using modules::FieldBlockWriter;
using modules::Module;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::FieldKey;
using Bytes = std::vector<std::uint8_t>;
using harness::bytesOf;

namespace {

// The most significant byte is written first.
void putInt(Bytes& bytes, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// A field block assembled by hand: count, then (key, end offset computed from `base`, value).
struct BlockBuilder {
    explicit BlockBuilder(std::size_t base = 0) : base(base) {}
    BlockBuilder& count(std::int32_t n) {
        putInt(bytes, static_cast<std::uint32_t>(n));
        return *this;
    }
    BlockBuilder& field(std::int32_t key, const Bytes& value) {
        putInt(bytes, static_cast<std::uint32_t>(key));
        // The end offset is the absolute position after the value: base, plus the bytes so far,
        // plus 4 for this offset itself, plus the value. For the first int field after a count
        // with base 0 that is 0 + 8 + 4 + 4 = 16.
        putInt(bytes, static_cast<std::uint32_t>(base + bytes.size() + 4 + value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    BlockBuilder& intField(std::int32_t key, std::int32_t v) {
        Bytes value;
        putInt(value, static_cast<std::uint32_t>(v));
        return field(key, value);
    }
    std::size_t base;
    Bytes bytes;
};

TEST(ModuleFieldKeys, BaseFieldsHaveTheirRecordKeys) {
    EXPECT_EQ(Module::priorityKey, 0x3AD7EF98);
    EXPECT_EQ(Module::activeKey, static_cast<std::int32_t>(0xEA464D10u));
    EXPECT_EQ(Module::visibleKey, static_cast<std::int32_t>(0xEA6349BCu));
}

TEST(ModuleSave, FreshComponentWritesTheBaseBlock) {
    const Bytes expected = {0x00, 0x00, 0x00, 0x03, 0x3A, 0xD7, 0xEF, 0x98, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
                            0x00, 0x00, 0xEA, 0x46, 0x4D, 0x10, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x01,
                            0xEA, 0x63, 0x49, 0xBC, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00};
    Module module;
    ByteBuffer buffer;
    module.save(buffer);
    EXPECT_EQ(bytesOf(buffer), expected);
    // Saving leaves the position just after the block, at 40.
    EXPECT_EQ(buffer.position(), 40u);
}

TEST(ModuleSave, EndOffsetsAreAbsolutePositions) {
    Module module;
    ByteBuffer buffer;
    // The block is written at position 100, so its offsets must count from the start of the
    // buffer, not from the start of the block.
    buffer.setLength(100);
    buffer.setPosition(100);
    module.save(buffer);
    ASSERT_EQ(buffer.length(), 140u);
    buffer.setPosition(100);
    FieldBlockReader block(buffer);
    std::vector<std::int32_t> ends;
    while (block.next()) {
        ends.push_back(block.endOffset());
        block.skip();
    }
    // From 100 the count runs to 104, then 12 bytes per field give 116, 128 and 140.
    EXPECT_EQ(ends, (std::vector<std::int32_t>{116, 128, 140}));
}

TEST(ModuleSave, GlobalBlockIsEmpty) {
    Module module;
    module.priority = 9;
    ByteBuffer buffer;
    module.globalSave(buffer);
    // Only a zero count is written; priority is not part of the global block.
    EXPECT_EQ(bytesOf(buffer), (Bytes{0, 0, 0, 0}));
}

TEST(ModuleLoad, RoundTripKeepsSinglePrecisionPriority) {
    Module written;
    written.priority = 0.1;
    written.active = false;
    written.visible = true;
    ByteBuffer buffer;
    written.save(buffer);
    buffer.setPosition(0);
    Module read;
    read.load(buffer);
    // Priority is stored in single precision, so 0.1 comes back as the nearest float and no longer
    // equals the double 0.1.
    EXPECT_EQ(read.priority, static_cast<double>(0.1f));
    EXPECT_NE(read.priority, 0.1);
    EXPECT_FALSE(read.active);
    EXPECT_TRUE(read.visible);
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST(ModuleLoad, BoolIsTrueOnlyForOne) {
    for (const auto& [stored, expected] : std::vector<std::pair<std::int32_t, bool>>{{1, true}, {2, false},
                                                                                       {0, false}, {-1, false}}) {
        BlockBuilder b;
        b.count(1).intField(Module::visibleKey, stored);
        ByteBuffer buffer(b.bytes);
        Module module;
        // Starting from the opposite value proves the field was written in every case.
        module.visible = !expected;
        module.load(buffer);
        EXPECT_EQ(module.visible, expected) << stored;
    }
}

TEST(ModuleLoad, EmptyOrNegativeCountChangesNothing) {
    for (std::int32_t count : {0, -1, -1000}) {
        BlockBuilder b;
        b.count(count).intField(Module::activeKey, 0);  // not part of the block
        ByteBuffer buffer(b.bytes);
        Module module;
        module.priority = 3;
        module.load(buffer);
        EXPECT_EQ(module.priority, 3);
        EXPECT_TRUE(module.active);
        // Only the count is used up: the position stays at 4 and the field after it is never read.
        EXPECT_EQ(buffer.position(), 4u) << count;
    }
}

TEST(ModuleLoad, ForeignFieldBetweenKnownOnesIsSkippedToItsEndOffset) {
    // 37 is not a multiple of 4, so the reader lands on the next key only if it skips by the end
    // offset.
    Bytes longValue(37, 0xAB);
    BlockBuilder b;
    b.count(3).intField(Module::activeKey, 0).field(FieldKey::of("someoneElse", "Array<String>"), longValue);
    b.intField(Module::visibleKey, 1);
    // A trailing 42 shows that the reader stops exactly at the end of the block.
    b.bytes.insert(b.bytes.end(), {0, 0, 0, 0x2A});
    ByteBuffer buffer(b.bytes);
    Module module;
    module.load(buffer);
    EXPECT_FALSE(module.active);
    EXPECT_TRUE(module.visible);
    EXPECT_EQ(module.priority, 0);  // missing from the block: unchanged
    EXPECT_EQ(buffer.readInt(), 42);
}

TEST(ModuleLoad, FieldOfAChangedTypeIsSkipped) {
    // `active` saved as an Int is another key, so the Bool field keeps its value.
    BlockBuilder b;
    b.count(1).intField(FieldKey::of("active", "Int"), 0);
    ByteBuffer buffer(b.bytes);
    Module module;
    module.load(buffer);
    EXPECT_TRUE(module.active);
    // The field with the other key is still passed over whole.
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST(ModuleGlobalLoad, SkipsEveryFieldAndChangesNothing) {
    Module written;
    written.priority = 4;
    written.active = false;
    ByteBuffer buffer;
    written.save(buffer);
    buffer.writeInt(77);
    buffer.setPosition(0);
    Module module;
    module.globalLoad(buffer);
    // globalLoad reads through the whole room block and stops at 40, before the trailing 77, yet
    // sets no field.
    EXPECT_EQ(buffer.position(), 40u);
    EXPECT_EQ(module.priority, 0);
    EXPECT_TRUE(module.active);
    EXPECT_EQ(buffer.readInt(), 77);
}

TEST(ModuleLoad, TruncatedBlockRaisesEndOfFile) {
    Module written;
    ByteBuffer full;
    written.save(full);
    // Cut inside the count, a key, an end offset and a value.
    for (std::size_t cut : {2u, 6u, 10u, 14u, 30u, 39u}) {
        Bytes bytes = bytesOf(full);
        bytes.resize(cut);
        ByteBuffer buffer(bytes);
        Module module;
        EXPECT_THROW(module.load(buffer), EOFError) << cut;
        // On failure the reader has not moved past the bytes that were there.
        EXPECT_LE(buffer.position(), cut);
    }
}

TEST(ModuleLoad, EndOffsetPointingBackIsADamagedBlock) {
    // A huge count with a foreign field that points back to itself would otherwise read forever.
    BlockBuilder b;
    b.count(0x7FFFFFFF);
    putInt(b.bytes, 0x12345678);
    // The field begins at 4, so an end offset of 4 points back to its own key; the reader must
    // raise EOFError rather than return to it forever.
    putInt(b.bytes, 4);
    ByteBuffer buffer(b.bytes);
    Module module;
    EXPECT_THROW(module.load(buffer), EOFError);
    // An end offset past the end is reached by skipping and fails at the next read.
    BlockBuilder far;
    far.count(2);
    putInt(far.bytes, 0x12345678);
    // 5000 lies far past the 12 bytes: skipping gets there, and reading the second key then fails.
    putInt(far.bytes, 5000);
    ByteBuffer farBuffer(far.bytes);
    EXPECT_THROW(module.load(farBuffer), EOFError);
}

}  // namespace
