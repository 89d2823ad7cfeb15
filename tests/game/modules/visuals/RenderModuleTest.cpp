/*
 * Tests the render module, which keeps named graphics in draw order inside an ExtGraphiclist that
 * it installs as the entity's graphic. Tests cover lookup by name and by type, removal, a repeated
 * name, list offsets from properties, and the wrapped copy drawn where a picture crosses the
 * room's left or right edge. They also cover the exact bytes of the saved record and loading those
 * bytes back. The expected bytes are built with RecordBytes and the helpers below, which assume
 * the module is written at stream position 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VisualsFixture.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/RecordBytes.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"

using modules::visuals::RenderModule;
using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using render::ExtImage;
using render::ExtSprite;
using render::ExtStamp;
using testsupport::RecordBytes;
using utils::ImageUtil;
using visualstest::EntityPtr;

namespace {

class RenderModuleTest : public visualstest::VisualsTest {
protected:
    /// An entity with a render module, at (x, y).
    std::shared_ptr<RenderModule> renderOn(const EntityPtr& e) { return e->request<RenderModule>(); }

    // Names come back in the order they were added.
    static std::vector<std::string> namesOf(const RenderModule& m) { return m.names->keys(); }
};

/// Appends an aligned text (16-bit length, 16-bit pad count, bytes, zero padding).
void alignedText(RecordBytes& r, const std::string& text) {
    const auto n = static_cast<int>(text.size());
    // For example "icon" has 4 bytes and needs no padding; "frame" has 5 and gets 3 zero bytes.
    const int pad = n % 4 == 0 ? 0 : 4 - n % 4;
    // Each count is written as a zero high byte then one low byte, so this helper fits only texts
    // shorter than 256 bytes.
    r.bytes.push_back(0);
    r.bytes.push_back(static_cast<std::uint8_t>(n));
    r.bytes.push_back(0);
    r.bytes.push_back(static_cast<std::uint8_t>(pad));
    r.bytes.insert(r.bytes.end(), text.begin(), text.end());
    r.bytes.insert(r.bytes.end(), static_cast<std::size_t>(pad), 0);
}

/// The base module block of a render module written at stream position 0: priority 0, active
/// false, visible true.
RecordBytes moduleBlock() {
    RecordBytes r;
    // A count of 3, then three entries of key, end offset and value. Each entry is 12 bytes, so
    // the offsets run 16, 28, 40 from the start of the stream.
    r.i(3).i(0x3AD7EF98).i(16).f(0.0f);
    r.i(static_cast<std::int32_t>(0xEA464D10)).i(28).i(0);
    r.i(static_cast<std::int32_t>(0xEA6349BC)).i(40).i(1);
    return r;
}

TEST_F(RenderModuleTest, InitInstallsTheDrawListAsTheEntityGraphic) {
    auto e = makeEntity();
    auto module = renderOn(e);
    EXPECT_EQ(module->get_name(), "modules.visuals.RenderModule");
    EXPECT_FALSE(module->active);
    EXPECT_TRUE(module->visible);
    EXPECT_TRUE(module->hasSavestate);
    // Horizontal mirroring, which draws the wrapped copy, is on by default.
    EXPECT_TRUE(module->mirror_h);
    EXPECT_FALSE(module->mirror_v);
    // The module installs its empty list as the entity's graphic.
    EXPECT_EQ(e->get_graphic(), module->list);
    EXPECT_EQ(module->list->_count, 0);

    // Created by name, as the object registry does.
    auto byName = std::dynamic_pointer_cast<RenderModule>(
        platform::core::ClassRegistry::findClass("modules.visuals.RenderModule")->create({}));
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->mirror_h);
}

TEST_F(RenderModuleTest, LayersByName) {
    auto e = makeEntity();
    auto module = renderOn(e);
    auto image = ImageUtil::image("assets/box.png");
    auto sprite = ImageUtil::sprite("assets/anim.gif");
    auto stamp = ImageUtil::stamp("assets/icon.png");
    module->add("main", image);
    module->add("anim", sprite);
    module->add("icon", stamp);
    EXPECT_EQ(namesOf(*module), (std::vector<std::string>{"main", "anim", "icon"}));
    EXPECT_EQ(module->graphics, (std::vector<RenderModule::GraphicRef>{image, sprite, stamp}));
    EXPECT_EQ(module->list->_graphics, module->graphics);
    // The list is active while it holds a sprite, and becomes inactive again once the sprite is
    // removed.
    EXPECT_TRUE(module->list->active) << "the sprite animates";

    struct Lookup {
        const char* name;
        bool image, sprite, stamp;
    };
    const std::vector<Lookup> lookups = {
        {"main", true, false, false},   // an image is no sprite
        {"anim", true, true, false},    // a sprite is also an image
        {"icon", false, false, true},
        {"none", false, false, false},
    };
    for (const auto& l : lookups) {
        // A sprite counts as an image, so getImage finds "anim"; a stamp is neither.
        EXPECT_EQ(module->get(l.name) != nullptr, l.image || l.sprite || l.stamp) << l.name;
        EXPECT_EQ(module->getImage(l.name) != nullptr, l.image) << l.name;
        EXPECT_EQ(module->getSprite(l.name) != nullptr, l.sprite) << l.name;
        EXPECT_EQ(module->getStamp(l.name) != nullptr, l.stamp) << l.name;
    }

    EXPECT_FALSE(module->remove("none"));
    EXPECT_EQ(module->graphics.size(), 3u);
    EXPECT_TRUE(module->remove("anim"));
    EXPECT_EQ(module->get("anim"), nullptr);
    EXPECT_EQ(module->graphics, (std::vector<RenderModule::GraphicRef>{image, stamp}));
    EXPECT_EQ(module->list->_graphics, module->graphics);
    EXPECT_FALSE(module->list->active);

    // Adding null registers no name and adds nothing to the list.
    module->add("nothing", nullptr);
    EXPECT_FALSE(module->names->has("nothing"));
    EXPECT_EQ(module->graphics.size(), 2u);
}

TEST_F(RenderModuleTest, AddingUnderAHeldNameKeepsTheOldGraphicDrawn) {
    auto e = makeEntity(40, 16);
    auto module = renderOn(e);
    auto first = ImageUtil::stamp("assets/icon.png", 0, 0);
    auto second = ImageUtil::stamp("assets/icon.png", 8, 0);
    module->add("icon", first);
    // The name now points at the second stamp, but both stay in the list and both are drawn.
    module->add("icon", second);
    EXPECT_EQ(module->get("icon"), second);
    EXPECT_EQ(module->graphics, (std::vector<RenderModule::GraphicRef>{first, second}));
    enter(e);
    // Entity x 40 plus the stamp offsets 0 and 8.
    EXPECT_EQ(drawnX(), (std::vector<float>{40, 48}));

    // Removal takes only the graphic the name points at; the first stamp stays drawn, now without
    // a name, so a second remove fails.
    EXPECT_TRUE(module->remove("icon"));
    EXPECT_EQ(module->graphics, (std::vector<RenderModule::GraphicRef>{first}));
    EXPECT_EQ(drawnX(), (std::vector<float>{40}));
    EXPECT_FALSE(module->remove("icon"));
}

TEST_F(RenderModuleTest, DrawListOffsetFromProperties) {
    struct Case {
        const char* x;
        const char* y;
        double listX, listY;
    };
    // Hex is read ("0x10" gives 16), junk gives 0, and a leading number is taken from " 7px".
    // "2.9" truncates to 2, and a missing key leaves 0.
    const std::vector<Case> cases = {
        {"0x10", "4", 16, 4},
        {"abc", "-3", 0, -3},
        {" 7px", "2.9", 7, 2},
        {nullptr, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        auto module = renderOn(makeEntity());
        // The texture entry has no effect on the offsets.
        modules::PropertyTable properties{{"texture", "ignored"}};
        if (c.x) properties["draw_list_x"] = c.x;
        if (c.y) properties["draw_list_y"] = c.y;
        module->loadProperties(properties);
        EXPECT_EQ(module->list->x, c.listX) << (c.x ? c.x : "none");
        EXPECT_EQ(module->list->y, c.listY) << (c.y ? c.y : "none");
    }
}

TEST_F(RenderModuleTest, LayersDrawInTheOrderAdded) {
    auto e = makeEntity(2, 1);
    auto module = renderOn(e);
    module->add("under", ImageUtil::stamp("assets/box.png"));   // 16 x 8, sheet (8, 0)
    module->add("over", ImageUtil::stamp("assets/icon.png", 4, 2));   // 4 x 4, sheet (24, 0)
    enter(e);
    scene->render();
    auto shot = rasterise(32, 16);
    // The 16x8 box, drawn at entity (2, 1), maps screen (2, 1) to sheet (8, 0) and (5, 2) to sheet
    // (11, 1).
    EXPECT_EQ(shot->getPixel32(2, 1), testsupport::patternColor(8, 0));
    EXPECT_EQ(shot->getPixel32(5, 2), testsupport::patternColor(11, 1));
    // The icon, offset (4, 2), starts at screen (6, 3) = sheet (24, 0) and ends at (9, 6) = sheet
    // (27, 3).
    EXPECT_EQ(shot->getPixel32(6, 3), testsupport::patternColor(24, 0)) << "the later layer covers the earlier";
    EXPECT_EQ(shot->getPixel32(9, 6), testsupport::patternColor(27, 3));
    // (10, 7) lies just past the icon, so the box shows at sheet (8 + 8, 6).
    EXPECT_EQ(shot->getPixel32(10, 7), testsupport::patternColor(16, 6));
    // Past the box's right edge at x 17, the screen is opaque black.
    EXPECT_EQ(shot->getPixel32(18, 1), 0xFF000000u);
}

TEST_F(RenderModuleTest, WrappedCopyAtTheRoomEdges) {
    struct Case {
        const char* label;
        double x;
        bool mirrorH, mirrorV;
        std::vector<float> drawn;   // the copy first, then the picture in place
    };
    // A 16-pixel stamp on an entity at x.
    const std::vector<Case> cases = {
        {"inside", 100, true, false, {100}},
        {"sticking out left", -4, true, false, {252, -4}},
        {"sticking out right", 250, true, false, {-6, 250}},
        {"touching the right edge", 240, true, false, {240}},
        {"at the left edge", 0, true, false, {0}},
        {"no wrapped copy", -4, false, false, {-4}},
        {"only the vertical flag", -4, false, true, {-4}},
        {"both flags", 250, true, true, {-6, 250}},
    };
    for (const auto& c : cases) {
        auto e = makeEntity(c.x, 20);
        auto module = renderOn(e);
        module->add("main", ImageUtil::stamp("assets/box.png"));
        module->mirror_h = c.mirrorH;
        module->mirror_v = c.mirrorV;
        enter(e);
        EXPECT_EQ(drawnX(), c.drawn) << c.label;
        // The entity is removed before the next case so drawnX sees one entity at a time.
        scene->remove(e);
        scene->updateLists();
    }
}

TEST_F(RenderModuleTest, WrappedCopyOnTheSoftwareBackEndAtZoomTwo) {
    setZoom(2);
    auto e = makeEntity(-4, 2);
    renderOn(e)->add("main", ImageUtil::stamp("assets/box.png"));   // 16 x 8 from sheet (8, 0)
    enter(e);
    const auto quads = drawScene();
    ASSERT_EQ(quads.size(), 2u);
    // At zoom 2 the copy's x is 252 × 2 = 504 and its y is 2 × 2 = 4; the picture in place is at
    // -4 × 2 = -8, with scale a = 2.
    EXPECT_EQ(quads[0].tx, 504);
    EXPECT_EQ(quads[0].ty, 4);
    EXPECT_EQ(quads[1].tx, -8);
    EXPECT_EQ(quads[0].a, 2);

    scene->render();
    auto shot = rasterise(512, 40);
    // In place: sheet columns 12.. show from x 0; the copy shows the first four columns at the right edge.
    EXPECT_EQ(shot->getPixel32(0, 4), testsupport::patternColor(12, 0));
    // Screen (23, 19) is world (11.5, 9.5), which is box column 4 + 11 = 15 and row 7.
    EXPECT_EQ(shot->getPixel32(23, 19), testsupport::patternColor(23, 7));
    // The copy covers screen 504 to 511, which holds the box's first four columns, 8 to 11.
    EXPECT_EQ(shot->getPixel32(504, 4), testsupport::patternColor(8, 0));
    EXPECT_EQ(shot->getPixel32(511, 19), testsupport::patternColor(11, 7));
    EXPECT_EQ(shot->getPixel32(300, 10), 0xFF000000u);
}

TEST_F(RenderModuleTest, EmptyModuleSavesTheCountZeroAndTheFlags) {
    auto module = renderOn(makeEntity());
    module->mirror_h = false;
    module->mirror_v = true;
    ByteBuffer stream;
    module->save(stream);
    RecordBytes expected = moduleBlock();
    // Count 0, then mirror_h false as 0 and mirror_v true as 1.
    expected.i(0).i(0).i(1);
    EXPECT_EQ(testsupport::bytesOf(stream), expected.bytes);
}

TEST_F(RenderModuleTest, SavedRecordFramesEachLayerByName) {
    auto module = renderOn(makeEntity());
    auto stamp = ImageUtil::stamp("assets/icon.png", 3, -2);
    stamp->alpha = 0.5;
    stamp->setClip(1, 0, 2, 4);
    auto second = ImageUtil::stamp("assets/box.png");
    second->visible = false;
    module->add("icon", stamp);
    module->add("frame", second);
    ByteBuffer stream;
    module->save(stream);

    RecordBytes expected = moduleBlock();
    expected.i(2);
    alignedText(expected, "icon");
    // The 0.5 alpha and the 2x4 clip size appear in the base block. The clip flag 1 follows, then
    // 25, 0, 2, 4: setClip(1, 0, 2, 4) on a stamp at sheet x 24 gives 25.
    expected.base(3, -2, 1, 1, 1, 0.5f, 1, 1, 2, 4, true, false).i(1).f(25).f(0).f(2).f(4);
    alignedText(expected, "frame");
    // The hidden, unclipped box writes visible false and clip flag 0, then 0, 0, 16, 8.
    expected.base(0, 0, 1, 1, 1, 1, 1, 1, 16, 8, false, false).i(0).f(0).f(0).f(16).f(8);
    // The mirror flags at their defaults: mirror_h true as 1, mirror_v false as 0.
    expected.i(1).i(0);
    EXPECT_EQ(testsupport::bytesOf(stream), expected.bytes);
}

TEST_F(RenderModuleTest, RoundTripIntoARebuiltEntity) {
    auto build = [](RenderModule& m) {
        m.add("main", ImageUtil::image("assets/box.png"));
        m.add("sprite", ImageUtil::sprite("assets/anim.gif"));
        m.add("icon", ImageUtil::stamp("assets/icon.png"));
    };
    auto saved = renderOn(makeEntity());
    build(*saved);
    auto image = saved->getImage("main");
    image->x = 0.1;
    image->flipped = true;
    image->set_color(0xFF8000);
    auto sprite = saved->getSprite("sprite");
    sprite->player->set_frame(2);
    sprite->player->_t = 40;
    saved->getStamp("icon")->visible = false;
    saved->mirror_h = false;
    saved->mirror_v = true;
    ByteBuffer stream;
    saved->save(stream);

    auto loaded = renderOn(makeEntity());
    // Loading fills layers that the rebuilt module already holds under the same names.
    build(*loaded);
    stream.setPosition(0);
    loaded->load(stream);
    // The record is read to its end.
    EXPECT_EQ(stream.position(), stream.length());
    // x is stored as a float, so 0.1 comes back as float(0.1).
    EXPECT_EQ(loaded->getImage("main")->x, static_cast<double>(0.1f));
    EXPECT_TRUE(loaded->getImage("main")->flipped);
    EXPECT_EQ(loaded->getImage("main")->get_color(), 0xFF8000);
    EXPECT_EQ(loaded->getSprite("sprite")->player->_currFrame, 2);
    EXPECT_EQ(loaded->getSprite("sprite")->player->_t, 40);
    // Restoring the frame also restores the sprite's region for frame 2.
    EXPECT_EQ(loaded->getSprite("sprite")->_region, (*ImageUtil::frames("assets/anim.gif"))[2]->region);
    EXPECT_FALSE(loaded->getStamp("icon")->visible);
    EXPECT_FALSE(loaded->mirror_h);
    EXPECT_TRUE(loaded->mirror_v);
    EXPECT_FALSE(loaded->active) << "the base block comes back too";
}

TEST_F(RenderModuleTest, SavedFlagsOtherThanOneLoadAsFalse) {
    // Only the value 1 loads as true; 0, 2 and -1 all load as false, even over a preset true.
    for (const std::int32_t flag : {0, 1, 2, -1}) {
        RecordBytes record = moduleBlock();
        record.i(0).i(flag).i(flag);
        ByteBuffer stream;
        for (auto b : record.bytes) stream.writeByte(b);
        stream.setPosition(0);
        auto module = renderOn(makeEntity());
        module->mirror_v = true;
        module->load(stream);
        EXPECT_EQ(module->mirror_h, flag == 1) << flag;
        EXPECT_EQ(module->mirror_v, flag == 1) << flag;
    }
}

TEST_F(RenderModuleTest, UnknownLayerStopsTheModuleButNotTheEntityRecord) {
    auto build = [this](bool withBody) {
        auto e = makeEntity();
        auto m = renderOn(e);
        m->add("main", ImageUtil::stamp("assets/box.png"));
        if (withBody) m->add("body", ImageUtil::sprite("assets/anim.gif"));
        m->add("icon", ImageUtil::stamp("assets/icon.png"));
        return e;
    };
    // Saved layers: main, body and icon; the rebuilt entity has no body.
    auto saved = build(true);
    auto savedModule = saved->getFast<RenderModule>();
    savedModule->getStamp("main")->x = 5;
    savedModule->getStamp("icon")->x = 7;
    savedModule->mirror_h = false;
    saved->set_x(33);
    saved->visible = false;
    ByteBuffer stream;
    saved->save(stream);

    auto rebuilt = build(false);
    stream.setPosition(0);
    // Reading stops at body: main is restored, while icon and mirror_h keep their fresh values.
    // The entity's own fields after the module block still load, and the stream is read to its
    // end.
    rebuilt->load(stream);
    auto module = rebuilt->getFast<RenderModule>();
    EXPECT_EQ(module->getStamp("main")->x, 5) << "layers before the unknown one are read";
    EXPECT_EQ(module->getStamp("icon")->x, 0) << "nothing after it is read";
    EXPECT_TRUE(module->mirror_h);
    EXPECT_EQ(rebuilt->get_x(), 33);
    EXPECT_FALSE(rebuilt->visible) << "the entity record goes on after the module's end";
    EXPECT_EQ(stream.position(), stream.length());
}

TEST_F(RenderModuleTest, CutRecordFailsWithEndOfFile) {
    auto module = renderOn(makeEntity());
    module->add("main", ImageUtil::stamp("assets/box.png"));
    ByteBuffer stream;
    module->save(stream);
    ByteBuffer cut;
    // Drops the last 6 bytes of the record, so load runs out of data.
    for (std::size_t i = 0; i + 6 < stream.length(); ++i) cut.writeByte(stream.data()[i]);
    cut.setPosition(0);
    EXPECT_THROW(module->load(cut), platform::core::EOFError);
}

TEST_F(RenderModuleTest, ReachableByName) {
    auto module = renderOn(makeEntity());
    const Value self(module);
    const Value stamp(ImageUtil::stamp("assets/icon.png"));
    callByName(self, "add", {Value("icon"), stamp});
    EXPECT_EQ(callByName(self, "get", {Value("icon")}).as<render::SizedGraphic>(), stamp.as<render::SizedGraphic>());
    EXPECT_TRUE(callByName(self, "getStamp", {Value("icon")}).isInstance());
    // A name holding a stamp gives null from getSprite and getImage.
    EXPECT_TRUE(callByName(self, "getSprite", {Value("icon")}).isNull());
    EXPECT_TRUE(callByName(self, "getImage", {Value("icon")}).isNull());
    EXPECT_EQ(FieldAccess::get(self, "graphics").as<platform::core::ListValue>()->length(), 1);
    EXPECT_EQ(FieldAccess::get(self, "names").as<platform::core::TextKeyMap>(), module->names);
    EXPECT_EQ(FieldAccess::get(self, "list").as<render::ExtGraphiclist>(), module->list);
    // The module's _point field is reachable too, with x at 0.
    EXPECT_EQ(FieldAccess::get(self, "_point").get("x").toFloat(), 0);
    FieldAccess::set(self, "mirror_v", Value(true));
    EXPECT_TRUE(module->mirror_v);
    // remove returns true for a held name and false once it is gone.
    EXPECT_EQ(callByName(self, "remove", {Value("icon")}).asBool(), true);
    EXPECT_EQ(callByName(self, "remove", {Value("icon")}).asBool(), false);
}

}  // namespace
