/*
 * Checks SizedGraphic: its defaults, integer centring, packing of the colour multipliers into 24
 * bits, half-pixel snapping, edges, the 48-byte state record it saves and loads, and which members
 * FieldAccess reaches by name. Expected record bytes come from RecordBytes, which writes floats
 * little-endian and integers big-endian without using ByteBuffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/render/SizedGraphic.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"
#include "game/render/RecordBytes.hpp"

using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using render::SizedGraphic;
using testsupport::RecordBytes;

namespace {

TEST(SizedGraphic, StartsEmptyVisibleInactiveWithUnitMultipliers) {
    SizedGraphic g;
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.height, 0);
    EXPECT_EQ(g.alpha, 1.0);
    EXPECT_EQ(g.red, 1.0);
    EXPECT_EQ(g.green, 1.0);
    EXPECT_EQ(g.blue, 1.0);
    EXPECT_EQ(g.scaleX, 1.0);
    EXPECT_EQ(g.scaleY, 1.0);
    EXPECT_TRUE(g.visible);
    EXPECT_FALSE(g.active);
    EXPECT_TRUE(g.relative);
    EXPECT_EQ(g.scrollX, 1.0);
}

// x = floor((w - width) / 2) + dx, and likewise for y. In the last case, (10 - 20) / 2 = -5 and -5
// - 3 = -8, while (10 - 21) / 2 = -5.5 floors to -6, and -6 + 4 = -2.
TEST(SizedGraphic, CenterRelativelyFloorsTheIntegerHalves) {
    struct Case {
        int width, height, w, h, dx, dy;
        double x, y;
    };
    const std::vector<Case> cases = {
        {5, 6, 16, 16, 0, 0, 5, 5},       // 5.5 floors to 5
        {15, 10, 10, 10, 2, 0, -1, 0},    // floor(-2.5) = -3, plus 2
        {4, 4, 10, 7, 0, -1, 3, 0},       // floor(1.5) = 1, minus 1
        {20, 21, 10, 10, -3, 4, -8, -2},  // floor(-5) - 3, floor(-5.5) = -6, plus 4
    };
    for (const auto& c : cases) {
        SizedGraphic g;
        g.width = c.width;
        g.height = c.height;
        g.centerRelatively(c.w, c.h, c.dx, c.dy);
        EXPECT_EQ(g.x, c.x) << c.width << " in " << c.w;
        EXPECT_EQ(g.y, c.y) << c.height << " in " << c.h;
    }
}

TEST(SizedGraphic, ColourIsTheFlooredEightBitViewOfTheMultipliers) {
    SizedGraphic g;
    g.alpha = 0.25;
    // Each 8-bit channel divided by 255: 0xFF gives 1, 0x80 gives 128/255, 0x00 gives 0.
    g.set_color(0xFF8000);
    EXPECT_EQ(g.red, 1.0);
    EXPECT_DOUBLE_EQ(g.green, 128 / 255.0);
    EXPECT_EQ(g.blue, 0.0);
    EXPECT_EQ(g.get_color(), 0xFF8000);
    EXPECT_EQ(g.alpha, 0.25);   // colour never touches alpha

    // Every channel level survives set_color then get_color unchanged.
    for (int v = 0; v < 256; ++v) {
        g.set_color(v << 16 | (255 - v) << 8 | v);
        ASSERT_EQ(g.get_color(), v << 16 | (255 - v) << 8 | v) << v;
    }
    struct Case {
        double red;
        int top;
    };
    // get_color floors multiplier * 255: 0.999 gives 254.745, which is 254; 0.5 gives 127.5, which
    // is 127.
    for (const Case c : {Case{1.0, 255}, Case{0.999, 254}, Case{0.5, 127}, Case{0.0, 0}}) {
        g.red = c.red;
        EXPECT_EQ(g.get_color() >> 16, c.top) << c.red;
    }
}

TEST(SizedGraphic, SnapsToTheNearestHalfPixelHalvesGoingUp) {
    // Rounds to the nearest multiple of 0.5, with ties going up: 0.25 becomes 0.5, -0.25 becomes
    // 0, 1.25 becomes 1.5, and -1.3 becomes -1.5.
    const std::vector<std::pair<double, double>> cases = {
        {0.25, 0.5}, {-0.25, 0.0}, {1.24, 1.0}, {1.25, 1.5}, {-1.3, -1.5}, {10.3, 10.5}, {10.2, 10.0}, {3.75, 4.0},
    };
    for (const auto& [v, snapped] : cases) EXPECT_EQ(SizedGraphic::snap(v), snapped) << v;
}

TEST(SizedGraphic, EdgesAreXAndXPlusWidth) {
    SizedGraphic g;
    g.x = 3.5;
    g.width = 10;
    EXPECT_EQ(g.get_left(), 3.5);
    EXPECT_EQ(g.get_right(), 13.5);
}

// Eight floats (x, y, red, green, blue, alpha, scaleX, scaleY) then four ints (width, height,
// visible, active), 4 bytes each.
TEST(SizedGraphicRecord, Is48BytesWithTheColoursBeforeAlpha) {
    SizedGraphic g;
    g.x = 0.1;
    g.y = -2;
    g.red = 0.5;
    g.green = 0.25;
    g.blue = 0.75;
    g.alpha = 0.125;
    g.scaleX = 2;
    g.scaleY = -1;
    g.width = 16;
    g.height = -3;
    g.visible = false;
    g.active = true;
    ByteBuffer buffer;
    g.save(buffer);
    const auto expected = RecordBytes().base(0.1f, -2, 0.5f, 0.25f, 0.75f, 0.125f, 2, -1, 16, -3, false, true).bytes;
    ASSERT_EQ(buffer.length(), 48u);
    EXPECT_EQ(testsupport::bytesOf(buffer), expected);

    SizedGraphic back;
    buffer.setPosition(0);
    back.load(buffer);
    // load consumes exactly one record.
    EXPECT_EQ(buffer.position(), 48u);
    EXPECT_EQ(back.x, static_cast<double>(0.1f));   // narrowed to 32 bits
    EXPECT_EQ(back.y, -2.0);
    EXPECT_EQ(back.red, 0.5);
    EXPECT_EQ(back.green, 0.25);
    EXPECT_EQ(back.blue, 0.75);
    EXPECT_EQ(back.alpha, 0.125);
    EXPECT_EQ(back.scaleX, 2.0);
    EXPECT_EQ(back.scaleY, -1.0);
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.height, -3);
    EXPECT_FALSE(back.visible);
    EXPECT_TRUE(back.active);
}

TEST(SizedGraphicRecord, OnlyOneReadsBackAsTrue) {
    // Offset 40 is past the eight floats, width and height, so the two writes overwrite visible
    // and active. Only 1 reads as true; 0, 2 and -1 read as false. The flags start opposite to the
    // expected result, so leaving them untouched would fail.
    for (const int stored : {0, 1, 2, -1}) {
        ByteBuffer buffer(RecordBytes().base(0, 0, 1, 1, 1, 1, 1, 1, 0, 0, false, false).bytes);
        buffer.setPosition(40);
        buffer.writeInt(stored);
        buffer.writeInt(stored);
        buffer.setPosition(0);
        SizedGraphic g;
        g.active = !(stored == 1);
        g.visible = !(stored == 1);
        g.load(buffer);
        EXPECT_EQ(g.visible, stored == 1) << stored;
        EXPECT_EQ(g.active, stored == 1) << stored;
    }
}

TEST(SizedGraphicRecord, ACutRecordEndsTheLoadWithEndOfFile) {
    // One byte short of a record, so the read of the last int throws EOFError.
    ByteBuffer buffer(std::vector<std::uint8_t>(47, 0));
    SizedGraphic g;
    EXPECT_THROW(g.load(buffer), platform::core::EOFError);
}

TEST(SizedGraphicByName, ReachesFieldsEdgesAndCentringButNotColour) {
    auto g = std::make_shared<SizedGraphic>();
    const Value target(g);
    FieldAccess::set(target, "width", Value(5));
    FieldAccess::set(target, "height", Value(6));
    FieldAccess::set(target, "red", Value(0.5));
    EXPECT_EQ(g->red, 0.5);
    const Value args[] = {Value(16), Value(16)};
    // Called with two arguments, the offsets are 0: x = floor((16 - 5) / 2) = 5, so right is 5 + 5
    // = 10.
    FieldAccess::call(target, "centerRelatively", args);
    EXPECT_EQ(FieldAccess::get(target, "x").toFloat(), 5.0);
    EXPECT_EQ(FieldAccess::get(target, "right").toFloat(), 10.0);
    EXPECT_EQ(FieldAccess::get(target, "left").toFloat(), 5.0);
    // Game graphics are never drawn through the engine's own render path.
    EXPECT_EQ(FieldAccess::get(target, "blit"), Value(false));
    EXPECT_EQ(FieldAccess::get(Value(std::make_shared<platform::engine::EngineGraphic>()), "blit"), Value(true));
    EXPECT_FALSE(FieldAccess::has(target, "color"));
    EXPECT_TRUE(FieldAccess::has(target, "renderMasked"));
    EXPECT_TRUE(FieldAccess::has(target, "save"));

    auto buffer = std::make_shared<ByteBuffer>();
    const Value saveArgs[] = {Value(buffer)};
    // Saving by name writes the same 48-byte record.
    FieldAccess::call(target, "save", saveArgs);
    EXPECT_EQ(buffer->length(), 48u);
}

}  // namespace
