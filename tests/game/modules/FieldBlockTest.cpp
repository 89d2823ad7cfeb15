/*
 * Tests the keyed field blocks that components add to their records: a count, then for each field
 * a key, the absolute end offset of its value and the value. Crate saves the base Module block and
 * then its own block through FieldBlockWriter. It reads them back through FieldBlockReader by
 * looping over next(), switching on key() and skipping anything it does not know. CrateV2 reads
 * the same bytes with a different set of keys, which checks that skipping by end offset keeps the
 * reader aligned. The other tests drive the writer and reader directly: values written inside a
 * field, refused values and records cut short.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/Module.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldKey.hpp"

using modules::FieldBlockReader;
using modules::FieldBlockWriter;
using modules::Module;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Error;
using platform::core::FieldKey;

namespace sample {

/// An element type with its own save and load, read back without its constructor.
struct Marker {
    // Used when an array of markers is read back: the element starts empty with constructed left
    // false, and load() then fills it, which the round-trip test checks through that flag.
    explicit Marker(platform::core::NoInit) {}
    Marker(std::string name, int x) : name(std::move(name)), x(x), constructed(true) {}
    void save(ByteBuffer& s) const {
        s.writeInt(x);
        s.writeInt(static_cast<std::int32_t>(name.size()));
        s.writeUTFBytes(name);
    }
    void load(ByteBuffer& s) {
        x = s.readInt();
        // The length is read first and used as the byte count of the text, in the same order that
        // save wrote them.
        name = s.readUTFBytes(static_cast<std::size_t>(s.readInt()));
    }
    std::string name;
    int x = 0;
    bool constructed = false;
};

/// A component with saved fields of its own, written as a second block after the base's.
class Crate : public Module {
    PM_CLASS(Crate)
public:
    static constexpr std::int32_t weightKey = FieldKey::of("weight", "Int");
    static constexpr std::int32_t labelKey = FieldKey::of("label", "String");
    static constexpr std::int32_t tagsKey = FieldKey::of("tags", "Array<String>");
    static constexpr std::int32_t pushersKey = FieldKey::of("pushers", "Array<Pusher>");
    static constexpr std::int32_t markersKey = FieldKey::of("markers", "Array<Marker>");
    static constexpr std::int32_t speedKey = FieldKey::of("speed", "Float");

    // The base block must come first because load reads Module's block before it builds its own
    // reader; swapping the order in either method would misread both blocks.
    void save(ByteBuffer& s) override {
        Module::save(s);
        FieldBlockWriter block(s);
        block.writeInt(weightKey, weight);
        block.writeString(labelKey, label);
        block.writeStringArray(tagsKey, tags);
        block.writeIntArray(pushersKey, pushers);
        block.writeObjectArray(markersKey, markers);
        // speed is a double stored through writeFloat; the round trip uses 0.75, which single
        // precision holds exactly.
        block.writeFloat(speedKey, speed);
    }
    void load(ByteBuffer& s) override {
        Module::load(s);
        FieldBlockReader block(s);
        while (block.next()) {
            switch (block.key()) {
                case weightKey: weight = block.readInt(); break;
                case labelKey: label = block.readString(); break;
                // Arrays are read into the existing member; the round-trip test requires that
                // stale contents are replaced and that the vector object stays the same.
                case tagsKey: block.readStringArray(tags); break;
                case pushersKey: block.readIntArray(pushers); break;
                // The Marker elements are made without their constructor and then filled by their
                // own load.
                case markersKey: block.readObjectArray(markers); break;
                case speedKey: speed = block.readFloat(); break;
                // Unknown keys, including fields added by another layout, go to skip(), which
                // moves past the value by its end offset.
                default: block.skip();
            }
        }
    }

    std::int32_t weight = 1;
    std::string label = "crate";
    std::vector<std::string> tags;
    std::vector<std::int32_t> pushers;
    std::vector<std::shared_ptr<Marker>> markers;
    double speed = 60;
};

/// A later version of the crate that knows only some of the fields and adds one of its own.
class CrateV2 : public Module {
    PM_CLASS(CrateV2)
public:
    // A key this reader knows but Crate never writes, so colour keeps its default after a Crate
    // record is loaded.
    static constexpr std::int32_t colourKey = FieldKey::of("colour", "Int");
    void load(ByteBuffer& s) override {
        Module::load(s);
        FieldBlockReader block(s);
        while (block.next()) {
            switch (block.key()) {
                // This shares Crate's label key, so the one field both layouts know is taken over;
                // every other Crate field falls to skip().
                case Crate::labelKey: label = block.readString(); break;
                case colourKey: colour = block.readInt(); break;
                default: block.skip();
            }
        }
    }
    std::string label;
    std::int32_t colour = 0x123456;
};

}  // namespace sample

PM_REGISTER_CLASS(sample::Crate, "test.modules.Crate", modules::Module) {}
PM_REGISTER_CLASS(sample::CrateV2, "test.modules.CrateV2", modules::Module) {}

namespace {

TEST(FieldBlock, SubclassBlockFollowsTheBaseBlockAndRoundTrips) {
    sample::Crate written;
    written.priority = 2;
    written.weight = -5;
    written.label = "h\xC3\xA9llo";
    written.tags = {"crate", "climb_blocker"};
    written.pushers = {1, 2, 4};
    written.markers = {std::make_shared<sample::Marker>("left", 3), std::make_shared<sample::Marker>("", -1)};
    written.speed = 0.75;
    ByteBuffer buffer;
    written.save(buffer);

    // The second block starts right after the base block of 40 bytes, with its own count.
    buffer.setPosition(40);
    // Crate writes six fields, so its block starts with a count of 6; 40 is the size of the base
    // block with its three fields.
    EXPECT_EQ(buffer.readInt(), 6);

    buffer.setPosition(0);
    sample::Crate read;
    // Values set before loading must be replaced, not appended to.
    read.tags = {"stale"};
    read.pushers = {9};
    const std::vector<std::string>* tagsObject = &read.tags;
    read.load(buffer);
    // Loading must use up both blocks exactly.
    EXPECT_EQ(buffer.position(), buffer.length());
    EXPECT_EQ(read.priority, 2);
    EXPECT_EQ(read.weight, -5);
    EXPECT_EQ(read.label, written.label);
    EXPECT_EQ(read.tags, written.tags);
    EXPECT_EQ(&read.tags, tagsObject);
    EXPECT_EQ(read.pushers, written.pushers);
    ASSERT_EQ(read.markers.size(), 2u);
    EXPECT_EQ(read.markers[0]->name, "left");
    EXPECT_EQ(read.markers[0]->x, 3);
    EXPECT_FALSE(read.markers[0]->constructed);  // made without its constructor
    EXPECT_EQ(read.markers[1]->x, -1);
    EXPECT_EQ(read.speed, 0.75);
}

TEST(FieldBlock, ReaderOfAnotherLayoutSkipsUnknownFieldsAndKeepsMissingOnes) {
    sample::Crate written;
    written.label = "kept";
    written.tags = {"a", "b", "c"};
    ByteBuffer buffer;
    written.save(buffer);
    // A trailing int after the record shows where CrateV2's reader stops: it must be exactly at
    // the end of Crate's block.
    buffer.writeInt(99);
    buffer.setPosition(0);
    sample::CrateV2 read;
    read.load(buffer);
    EXPECT_EQ(read.label, "kept");
    EXPECT_EQ(read.colour, 0x123456);
    EXPECT_EQ(buffer.readInt(), 99);

    // The base reader alone stops after the base block.
    buffer.setPosition(0);
    Module base;
    base.load(buffer);
    // Module::load reads only the base block and stops at 40, where Crate's block begins.
    EXPECT_EQ(buffer.position(), 40u);
}

TEST(FieldBlock, AttachedStatementsWriteInsideTheField) {
    ByteBuffer buffer;
    FieldBlockWriter block(buffer);
    block.writeField(FieldKey::of("opened", "Bool"), [](ByteBuffer& s) {
        s.writeInt(1);
        s.writeInt(0x0BADF00D);  // a state written right after the flag, inside the field
    });
    block.writeInt(FieldKey::of("after", "Int"), 5);
    // The field with attached statements counts once, like any other field.
    EXPECT_EQ(block.count(), 2);

    buffer.setPosition(0);
    FieldBlockReader reader(buffer);
    ASSERT_TRUE(reader.next());
    // The first field ends at 20: 4 bytes for the block count, 4 for the key, 4 for the end
    // offset, and the two ints written by the lambda.
    EXPECT_EQ(reader.endOffset(), 20);
    EXPECT_TRUE(reader.readBool());
    // The extra int is read as part of the same field, before the reader moves on to the next one.
    EXPECT_EQ(reader.readInt(), 0x0BADF00D);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.readInt(), 5);
    EXPECT_FALSE(reader.next());
}

TEST(FieldBlock, RefusedValueLeavesTheBlockComplete) {
    ByteBuffer buffer;
    FieldBlockWriter block(buffer);
    block.writeInt(FieldKey::of("a", "Int"), 1);
    // A 40000-byte text is refused with an Error, and the writer must leave neither a partial
    // field nor a wrong count.
    EXPECT_THROW(block.writeString(FieldKey::of("b", "String"), std::string(40000, 'x')), Error);
    // 16 bytes is the count plus the one int field (key, end offset and value); nothing of the
    // refused field remains.
    EXPECT_EQ(buffer.length(), 16u);
    block.writeInt(FieldKey::of("c", "Int"), 3);

    buffer.setPosition(0);
    FieldBlockReader reader(buffer);
    std::vector<std::int32_t> values;
    while (reader.next()) values.push_back(reader.readInt());
    // The reader sees exactly the two fields that were written, so the count stayed at two.
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 3}));
}

TEST(FieldBlock, ArrayCutShortLeavesTheFieldAsItWas) {
    sample::Crate written;
    written.label = "new";
    written.tags = {"one", "two"};
    written.pushers = {1, 2};
    ByteBuffer full;
    written.save(full);
    // Find where the tags value ends and cut inside its second text.
    ByteBuffer probe(std::vector<std::uint8_t>(full.data().begin(), full.data().end()));
    probe.setPosition(40);
    FieldBlockReader reader(probe);
    reader.next();  // weight
    reader.skip();
    reader.next();  // label
    reader.skip();
    reader.next();  // tags
    const std::int32_t tagsEnd = reader.endOffset();

    // Dropping the last two bytes cuts inside the second text, so reading tags fails partway
    // through.
    std::vector<std::uint8_t> cut(full.data().begin(), full.data().begin() + tagsEnd - 2);
    ByteBuffer buffer(cut);
    sample::Crate read;
    read.tags = {"old"};
    EXPECT_THROW(read.load(buffer), EOFError);
    // The EOFError leaves tags as "old": a failed array read does not touch its member.
    EXPECT_EQ(read.tags, std::vector<std::string>{"old"});
    EXPECT_EQ(read.label, "new");  // the fields before the cut are applied
}

}  // namespace
