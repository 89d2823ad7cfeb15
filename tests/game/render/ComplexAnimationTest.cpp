/*
 * Tests ComplexAnimation, which keeps named collections of animations read from tolerant JSON
 * files, each entry pairing a frame player with an origin. The fixture cuts pictures from rows of
 * a pattern sheet and registers them in the image index. It then stores four collection files, two
 * of which pull in the base file through "@shared". Each test loads collections with
 * addCollection, picks one with setCollection, starts an entry with play or playDeferred, and
 * drives time by setting the engine's elapsed seconds before each update. What was drawn is read
 * back with takeQuads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/render/ComplexAnimation.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/engine/AtlasTexture.hpp"

using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Function;
using platform::core::Value;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::TextureRegion;
using render::AnimationEntry;
using render::ComplexAnimation;
using testsupport::RecordBytes;

namespace {

// The base look. Its "@note" key never shows up among a collection's entries, so keys starting
// with "@" are not animations.
const char* const kBase = "assets/player/animation.json";
// Shares "../animation.json", which resolves from its own directory to kBase, then replaces walk
// and adds an entry with an empty name.
const char* const kAlt = "assets/player/alt/animation.json";
// Shares "animation.json" from the same directory, so it also reaches kBase; only jump's origin
// differs.
const char* const kHook = "assets/player/animation.hook.json";
// Has idle but no walk or jump, so it covers a collection that lacks the active animation.
const char* const kBare = "assets/player/bare.json";

// Every picture is laid out on its own 12-pixel row of a 128x64 sheet, so a quad's source position
// tells which picture and frame was drawn.
class ComplexAnimationTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = std::make_shared<AtlasTexture>(testsupport::patternSheet(128, 64));
        // Row 0 holds idle, 1 walk6, 2 walk2, 3 jump4 and 4 big, so jump4's frames start at source
        // y 36.
        picture("idle.png", 0, {{8, 8}});
        picture("walk6.gif", 1, std::vector<std::pair<int, int>>(6, {8, 8}));
        picture("walk2.gif", 2, {{8, 8}, {8, 8}});
        picture("jump4.gif", 3, std::vector<std::pair<int, int>>(4, {8, 8}));
        // The two frames of "big" differ in size (12x10, then 6x4), which lets the size tests see
        // which frame set the graphic's size.
        picture("big.gif", 4, {{12, 10}, {6, 4}});
        // Registered with no frames at all, for the "no frame" error case.
        utils::ImageUtil::index.set("empty.png", std::make_shared<utils::ImageFrameArray>());

        // The text uses comments, unquoted keys and a trailing comma, so the loader has to accept
        // tolerant JSON.
        assets->put(kBase, R"({
            // the plain look
            idle: {sprite: "idle.png", origin: {x: 3, y: 4}},
            walk: {sprite: "walk6.gif", origin: {x: 4}},
            jump: {sprite: "jump4.gif"},
            big: {sprite: "big.gif"},
            "@note": "not an animation",
        })");
        // The origin 2.9, -1.7 is read as 2, -1, which shows that fractional origins are cut
        // toward zero.
        assets->put(kAlt, R"({"@shared": "../animation.json",
                              walk: {sprite: "walk2.gif", origin: {x: 2.9, y: -1.7}},
                              "": {sprite: "idle.png"}})");
        assets->put(kHook, R"({"@shared": "animation.json", jump: {sprite: "jump4.gif", origin: {y: 9}}})");
        assets->put(kBare, R"({idle: {sprite: "idle.png"}})");
    }

    /// A picture on row `row` of the sheet, its frames side by side, 100 ms each.
    void picture(const std::string& name, int row, const std::vector<std::pair<int, int>>& sizes) {
        // The frames share the fixture's sheet, and each one is shown for 100 ms.
        auto frames = std::make_shared<utils::ImageFrameArray>();
        // x runs on by each frame's width so the frames sit side by side; big gets frame 0 at x 0
        // (width 12) and frame 1 at x 12 (width 6).
        double x = 0;
        for (const auto& [w, h] : sizes) {
            frames->push_back(std::make_shared<utils::ImageFrame>(
                std::make_shared<TextureRegion>(sheet, Rect{x, 12.0 * row, static_cast<double>(w), static_cast<double>(h)}),
                100));
            x += w;
        }
        utils::ImageUtil::index.set(name, frames);
    }

    // Reads the region from the image index again, so tests can compare it by pointer with the
    // graphic's current _region.
    static std::shared_ptr<TextureRegion> regionOf(const std::string& picture, int frame) {
        return (*utils::ImageUtil::frames(picture))[static_cast<std::size_t>(frame)]->region;
    }

    /// The four looks used below: "none", "alt", "hook" and "bare" (no walk).
    void loadLooks(ComplexAnimation& anim) {
        anim.addCollection(kBase, "none");
        anim.addCollection(kAlt, "alt");
        anim.addCollection(kHook, "hook");
        anim.addCollection(kBare, "bare");
    }

    // elapsed is in seconds, while the players count in ms. With 100 ms frames, 0.25 s moves a
    // fresh player from frame 0 to frame 2 with 50 ms left in _t.
    static void advance(ComplexAnimation& anim, double seconds) {
        platform::engine::EngineGlobals::elapsed = seconds;
        anim.update();
    }

    // The lambda keeps calls by reference, so the counted int must outlive the returned Function.
    static std::shared_ptr<Function> counter(int& calls) {
        return std::make_shared<Function>([&calls](std::span<const Value>) {
            ++calls;
            return Value();
        });
    }

    std::shared_ptr<AtlasTexture> sheet;
};

// A new graphic is active but has no collection or animation, so drawing it emits no quad.
TEST_F(ComplexAnimationTest, StartsActiveWithNothingToDraw) {
    ComplexAnimation anim;
    EXPECT_TRUE(anim.active);
    EXPECT_EQ(anim.collections->size(), 0u);
    EXPECT_EQ(anim.activeAnim, nullptr);
    EXPECT_FALSE(anim.activeAnimName);
    anim.renderAtlas(0, {}, {});
    EXPECT_TRUE(takeQuads().empty());
}

// The shared file is loaded first and the including file then overrides it. Keys keep the shared
// order (idle, walk, jump, big) with new ones such as "" appended.
TEST_F(ComplexAnimationTest, ASharedFileIsReadFirstAndTheIncludingFileWins) {
    ComplexAnimation anim;
    anim.addCollection(kAlt, "alt");
    const auto alt = anim.collections->get("alt").as<ComplexAnimation::Collection>();
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->keys(), (std::vector<std::string>{"idle", "walk", "jump", "big", ""}));

    const auto idle = alt->get("idle").as<AnimationEntry>();
    // idle comes only from the shared base file, so its frames and its origin 3, 4 are taken over
    // as they are.
    EXPECT_EQ(idle->player->_frames, utils::ImageUtil::frames("idle.png"));
    EXPECT_EQ(std::make_pair(idle->originX, idle->originY), std::make_pair(3, 4));
    const auto walk = alt->get("walk").as<AnimationEntry>();
    EXPECT_EQ(walk->player->_frames, utils::ImageUtil::frames("walk2.gif"));
    EXPECT_EQ(std::make_pair(walk->originX, walk->originY), std::make_pair(2, -1));   // cut toward zero
    // jump has no origin in either file, so both coordinates default to 0.
    EXPECT_EQ(alt->get("jump").as<AnimationEntry>()->originY, 0);

    // A shared file in the same directory; every collection has players of its own.
    anim.addCollection(kHook, "hook");
    EXPECT_EQ(anim.getPlayer("hook", "jump")->_frames, utils::ImageUtil::frames("jump4.gif"));
    EXPECT_EQ(anim.collections->get("hook").as<ComplexAnimation::Collection>()->get("jump").as<AnimationEntry>()->originY, 9);
    // hook and alt share the same base file, yet each collection builds its own players. Listeners
    // and playback state therefore never leak between looks.
    EXPECT_NE(anim.getPlayer("hook", "walk"), anim.getPlayer("alt", "walk"));
    EXPECT_NE(anim.getPlayer("hook", "idle"), anim.getPlayer("alt", "idle"));

    // A file at the top of the asset tree sharing a file that shares another.
    assets->put("top.json", R"({"@shared": "assets/player/alt/animation.json", fly: {sprite: "jump4.gif"}})");
    anim.addCollection("top.json", "top");
    EXPECT_EQ(anim.collections->get("top").as<ComplexAnimation::Collection>()->keys(),
              (std::vector<std::string>{"idle", "walk", "jump", "big", "", "fly"}));
    EXPECT_EQ(anim.getPlayer("top", "walk")->_frames, utils::ImageUtil::frames("walk2.gif"));
}

// Loading under a name that already exists merges into that collection. Entries the new file lacks
// keep their players, and entries it has get fresh players and origins.
TEST_F(ComplexAnimationTest, AddingToACollectionAddsAndReplaces) {
    ComplexAnimation anim;
    anim.addCollection(kBase, "none");
    const auto walk = anim.getPlayer("none", "walk");
    const auto idle = anim.getPlayer("none", "idle");
    anim.addCollection(kBare, "none");
    EXPECT_EQ(anim.collections->size(), 1u);
    EXPECT_EQ(anim.getPlayer("none", "walk"), walk);
    // bare's idle has no origin, so the replaced entry's originX drops from 3 to 0.
    EXPECT_NE(anim.getPlayer("none", "idle"), idle);
    EXPECT_EQ(anim.collections->get("none").as<ComplexAnimation::Collection>()->get("idle").as<AnimationEntry>()->originX, 0);
}

// Each case feeds a broken file and checks that the error text contains every listed fragment. It
// then checks that the collection loaded before the failing call is untouched, so a failing
// addCollection changes nothing.
TEST_F(ComplexAnimationTest, FaultsOfCollectionFilesNameTheFilesAndTheEntry) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
        std::string path;
        std::vector<std::string> mentions;
    };
    // Shared paths resolve against the including file's directory: "y/b.json" from x/ gives
    // x/y/b.json, and "../a.json" from there comes back to x/a.json, closing the cycle.
    const std::vector<Case> cases = {
        {"a file that shares itself", {{"x/a.json", R"({"@shared": "a.json", idle: {sprite: "idle.png"}})"}}, "x/a.json",
         {"\"x/a.json\" -> \"x/a.json\"", "@shared"}},
        {"a cycle through another file",
         {{"x/a.json", R"({"@shared": "y/b.json"})"}, {"x/y/b.json", R"({"@shared": "../a.json"})"}}, "x/a.json",
         {"\"x/a.json\" -> \"x/y/b.json\" -> \"x/a.json\""}},
        {"a missing file", {}, "x/a.json", {"x/a.json"}},
        {"a missing shared file", {{"x/a.json", R"({"@shared": "gone.json"})"}}, "x/a.json", {"x/gone.json"}},
        {"not tolerant JSON", {{"x/a.json", "{idle: {sprite: \"idle.png\"}\n"}}, "x/a.json", {"\"x/a.json\"", "line"}},
        {"not an object", {{"x/a.json", "[1, 2]"}}, "x/a.json", {"\"x/a.json\"", "not an object"}},
        {"an animation that is not an object", {{"x/a.json", "{walk: 3}"}}, "x/a.json", {"\"walk\"", "not an object"}},
        {"an animation without a sprite", {{"x/a.json", "{walk: {origin: {x: 1}}}"}}, "x/a.json", {"\"walk\"", "\"sprite\""}},
        {"a picture missing from the atlas index", {{"x/a.json", R"({walk: {sprite: "nope.gif"}})"}}, "x/a.json",
         {"\"x/a.json\"", "\"walk\"", "\"nope.gif\""}},
        {"a picture without frames", {{"x/a.json", R"({walk: {sprite: "empty.png"}})"}}, "x/a.json",
         {"\"walk\"", "\"empty.png\"", "no frame"}},
        {"an origin that is not an object", {{"x/a.json", R"({walk: {sprite: "idle.png", origin: 5}})"}}, "x/a.json",
         {"\"walk\"", "\"origin\""}},
        {"an origin coordinate that is not a number", {{"x/a.json", R"({walk: {sprite: "idle.png", origin: {x: left}}})"}},
         "x/a.json", {"\"walk\"", "\"x\""}},
        {"an origin coordinate beyond 32 bits", {{"x/a.json", R"({walk: {sprite: "idle.png", origin: {y: 99999999999.5}}})"}},
         "x/a.json", {"\"walk\"", "\"y\""}},
        {"a shared path that is not a text", {{"x/a.json", R"({"@shared": 4})"}}, "x/a.json", {"\"@shared\""}},
        {"a fault in the shared file names that file",
         {{"x/a.json", R"({"@shared": "b.json", idle: {sprite: "idle.png"}})"}, {"x/b.json", R"({walk: {sprite: "nope.gif"}})"}},
         "x/a.json", {"\"x/b.json\"", "\"walk\"", "\"nope.gif\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case may have left x/a.json behind, and the "a missing file" case needs it
        // absent.
        assets->files.erase("x/a.json");
        for (const auto& [path, text] : c.files) assets->put(path, text);
        // A new graphic per case, so a partial change from an earlier case cannot hide a fault in
        // this one.
        ComplexAnimation anim;
        anim.addCollection(kBase, "none");
        try {
            anim.addCollection(c.path, "none");
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            for (const auto& mention : c.mentions) EXPECT_NE(e.text().find(mention), std::string::npos) << e.text();
        }
        // The graphic is left as it was.
        EXPECT_EQ(anim.collections->size(), 1u);
        EXPECT_EQ(anim.collections->get("none").as<ComplexAnimation::Collection>()->size(), 4u);
        EXPECT_EQ(anim.getPlayer("none", "walk")->_frames, utils::ImageUtil::frames("walk6.gif"));
        // Removes this case's files so that the next case starts from the fixture's assets alone.
        for (const auto& [path, text] : c.files) assets->files.erase(path);
    }
}

// play keeps an animation's position when it is already active or shown again, and rewinds it only
// when asked to reset.
TEST_F(ComplexAnimationTest, PlayingResumesAnAnimationOrRestartsIt) {
    ComplexAnimation anim;
    loadLooks(anim);
    int starts = 0;
    // A listener on frame 0's start shows when a frame 0 start event fires. Neither the first play
    // nor later frame steps reach frame 0 again here.
    anim.addOnFrameStart("walk", 0, [&starts] { ++starts; });
    anim.setCollection("none");
    anim.play("walk");
    const auto walk = anim.activePlayer;
    advance(anim, 0.25);
    ASSERT_EQ(walk->_currFrame, 2);
    EXPECT_EQ(anim._region, regionOf("walk6.gif", 2));

    anim.play("walk");   // already shown: not restarted
    EXPECT_EQ(walk->_currFrame, 2);
    // _t keeps the 50 ms left over from 0.25 s, so the repeated play did not touch the player at
    // all.
    EXPECT_DOUBLE_EQ(walk->_t, 50);

    anim.play("idle");
    // One second passes while idle is shown. walk is not the active player, so it does not
    // advance.
    advance(anim, 1.0);
    anim.play("walk");   // comes back where it left off
    EXPECT_EQ(anim.activePlayer, walk);
    EXPECT_EQ(walk->_currFrame, 2);
    EXPECT_DOUBLE_EQ(walk->_t, 50);
    EXPECT_EQ(anim._region, regionOf("walk6.gif", 2));
    EXPECT_EQ(starts, 0);

    walk->playing = false;
    // With reset the player is rewound to frame 0 with _t 0 and set playing again even though it
    // was stopped, and frame 0's start event fires once.
    anim.play("walk", true);   // rewound and started, with frame 0's start event
    EXPECT_EQ(walk->_currFrame, 0);
    EXPECT_EQ(walk->_t, 0);
    EXPECT_TRUE(walk->playing);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(anim._region, regionOf("walk6.gif", 0));

    // An unknown name leaves the current animation and player in place rather than clearing them.
    anim.play("fly");   // not in the collection: nothing changes
    EXPECT_EQ(*anim.activeAnimName, "walk");
    EXPECT_EQ(anim.activePlayer, walk);
}

// Before any setCollection, or after setCollection with an unknown name, there is no active
// collection. play, update and drawing then do nothing.
TEST_F(ComplexAnimationTest, PlayingWithoutACollectionDoesNothing) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.play("walk", true);
    anim.setCollection("missing");
    anim.play("walk");
    EXPECT_EQ(anim.activeColl, nullptr);
    EXPECT_EQ(anim.activeAnim, nullptr);
    EXPECT_FALSE(anim.activeAnimName);
    advance(anim, 0.5);
    anim.renderAtlas(0, {}, {});
    EXPECT_TRUE(takeQuads().empty());
}

// play copies the entry's origin and the size of the player's current frame into the graphic, so
// the size changes only when play runs again.
TEST_F(ComplexAnimationTest, ShowingAnAnimationTakesItsOriginAndItsCurrentFrameSize) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("walk");
    EXPECT_EQ(anim.originX, 4);
    EXPECT_EQ(anim.originY, 0);
    anim.play("big");
    EXPECT_EQ(std::make_pair(anim.width, anim.height), std::make_pair(12, 10));
    EXPECT_EQ(anim.originX, 0);
    advance(anim, 0.1);
    EXPECT_EQ(anim._region, regionOf("big.gif", 1));
    // Advancing moves big to its 6x4 frame 1, but width and height stay 12x10 from the moment of
    // play.
    EXPECT_EQ(std::make_pair(anim.width, anim.height), std::make_pair(12, 10));   // later frames keep the size
    anim.play("idle");
    anim.play("big");
    // big resumes at frame 1, so this play takes that frame's 6x4 size.
    EXPECT_EQ(std::make_pair(anim.width, anim.height), std::make_pair(6, 4));

    // Drawn about the animation's origin; turned with correctFlip, the origin stays in place.
    anim.play("idle");
    // idle's origin is 3, 4, so the quad lands at 8 - 3 = 5 and 16 - 4 = 12.
    anim.x = 8;
    anim.y = 16;
    anim.renderAtlas(0, {}, {});
    anim.correctFlip = true;
    anim.flipped = true;
    anim.renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(std::make_pair(quads[0].tx, quads[0].ty), std::make_pair(5.0f, 12.0f));
    // Flipped with correctFlip, the quad is mirrored (a = -1) and its tx is 11, so the origin
    // column (tx - 3) still lands on x 8.
    EXPECT_EQ(quads[1].a, -1);
    EXPECT_EQ(quads[1].tx + quads[1].a * 3, 8);
}

// Switching collection moves to the same animation in the new collection, at the current frame
// index taken modulo its frame count. It resets _t to 0, fires one frame change and takes the new
// entry's origin. This happens even when the same collection is set again.
TEST_F(ComplexAnimationTest, ChangingCollectionKeepsTheAnimationAtTheSameFrameIndex) {
    struct Case {
        const char* collection;
        const char* picture;
        int frame;
        int originX;
    };
    const std::vector<Case> cases = {
        {"hook", "walk6.gif", 3, 4},
        {"alt", "walk2.gif", 1, 2},   // 3 taken modulo its 2 frames
        {"none", "walk6.gif", 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        ComplexAnimation anim;
        loadLooks(anim);
        int changes = 0;
        anim.setCollection("none");
        anim.play("walk");
        advance(anim, 0.35);
        ASSERT_EQ(anim.activePlayer->_currFrame, 3);
        // The counter is attached only to the target collection's player, so the single change
        // counted comes from the switch itself.
        anim.getPlayer(c.collection, "walk")->onFrameChange.add([&changes] { ++changes; });

        anim.setCollection(c.collection);
        EXPECT_EQ(anim.activePlayer, anim.getPlayer(c.collection, "walk"));
        EXPECT_EQ(anim.activePlayer->_currFrame, c.frame);
        EXPECT_EQ(anim.activePlayer->_t, 0);
        EXPECT_EQ(anim._region, regionOf(c.picture, c.frame));
        EXPECT_EQ(anim.originX, c.originX);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(*anim.activeAnimName, "walk");
    }
}

// When the new collection lacks the active animation, the old player stays active and keeps
// advancing, while the name is looked up in the new collection for any later play.
TEST_F(ComplexAnimationTest, ACollectionWithoutTheAnimationKeepsThePictureGoing) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("walk");
    advance(anim, 0.15);
    const auto walk = anim.activePlayer;

    anim.setCollection("bare");
    EXPECT_EQ(anim.activePlayer, walk);
    // 0.15 s left walk at frame 1 with 50 ms; another 100 ms gives frame 2.
    EXPECT_EQ(anim._region, regionOf("walk6.gif", 1));
    advance(anim, 0.1);
    EXPECT_EQ(anim._region, regionOf("walk6.gif", 2));

    anim.play("walk");   // looked up in "bare": nothing
    EXPECT_EQ(anim.activePlayer, walk);
    anim.play("idle");
    EXPECT_EQ(anim.activePlayer, anim.getPlayer("bare", "idle"));
}

// Only the active player receives the elapsed time. walk stops at frame 1 with 50 ms, and alt's
// jump never moves.
TEST_F(ComplexAnimationTest, OnlyTheActiveAnimationAdvances) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("walk");
    advance(anim, 0.15);
    anim.play("jump");
    advance(anim, 0.25);
    const auto walk = anim.getPlayer("none", "walk");
    EXPECT_EQ(walk->_currFrame, 1);
    EXPECT_DOUBLE_EQ(walk->_t, 50);
    EXPECT_EQ(anim.activePlayer->_currFrame, 2);
    EXPECT_EQ(anim.getPlayer("alt", "jump")->_currFrame, 0);
}

// playDeferred only records a request; update ignores it and the next renderAtlas applies it
// before drawing. A later request replaces an earlier one, along with its reset flag.
TEST_F(ComplexAnimationTest, ADeferredPlayHappensAtTheNextDrawAndTheLastRequestWins) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("idle");
    advance(anim, 0.25);
    // jump is placed at frame 2 first, so its return to frame 0 proves the deferred reset was
    // applied.
    anim.getPlayer("none", "jump")->set_frame(2);

    anim.playDeferred("walk");
    anim.playDeferred("jump", true);
    advance(anim, 0.05);
    EXPECT_EQ(*anim.activeAnimName, "idle");
    EXPECT_EQ(anim.get_defferedAnim(), Value("jump"));

    anim.renderAtlas(0, {}, {});
    EXPECT_EQ(*anim.activeAnimName, "jump");
    EXPECT_FALSE(anim.defferedAnim);
    EXPECT_EQ(anim.activePlayer->_currFrame, 0);   // with its reset
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);   // drawn in the same frame
    // Source y 36 is row 3, jump4's row, and source x 0 is its first frame, so the switched
    // animation is drawn in the same call.
    EXPECT_EQ(quads[0].srcY, 36);
    EXPECT_EQ(quads[0].srcX, 0);
    // The first deferred request, for walk, was dropped and never played.
    EXPECT_EQ(anim.getPlayer("none", "walk")->_currFrame, 0);

    anim.renderAtlas(0, {}, {});   // nothing pending any more
    EXPECT_EQ(*anim.activeAnimName, "jump");
    takeQuads();
}

// Listeners added by animation name attach to that animation in every collection that has it, and
// are called through FieldAccess to cover the named members.
TEST_F(ComplexAnimationTest, ListenersByNameReachTheAnimationInEveryCollection) {
    auto anim = std::make_shared<ComplexAnimation>();
    loadLooks(*anim);
    const Value target(anim);
    int loops = 0;
    int starts = 0;
    const Value onLoop(counter(loops));
    const Value onStart(counter(starts));
    FieldAccess::call(target, "addOnLoopEnd", std::vector<Value>{Value("jump"), onLoop});
    FieldAccess::call(target, "addOnFrameStart", std::vector<Value>{Value("walk"), Value(1), onStart});

    for (const char* look : {"none", "alt", "hook"}) {
        SCOPED_TRACE(look);
        FieldAccess::call(target, "setCollection", std::vector<Value>{Value(look)});
        FieldAccess::call(target, "play", std::vector<Value>{Value("jump"), Value(true)});
        const int before = loops;
        // jump has 4 frames of 100 ms, so 0.45 s crosses its end once, with 50 ms to spare.
        advance(*anim, 0.45);
        EXPECT_EQ(loops, before + 1);
        anim->play("walk", true);
        const int startsBefore = starts;
        // Every walk here has at least 2 frames; 0.15 s from a reset reaches frame 1 once.
        advance(*anim, 0.15);
        EXPECT_EQ(starts, startsBefore + 1);
    }
    // "bare" has no jump: nothing attached there, nothing runs.
    anim->setCollection("bare");
    anim->play("idle");
    advance(*anim, 1.0);
    EXPECT_EQ(loops, 3);
}

// A frame index that one collection's animation lacks (alt's walk has 2 frames) raises an error
// naming the animation and that collection. No collection gets the listener, not even those with
// enough frames.
TEST_F(ComplexAnimationTest, AFrameMissingInOneCollectionIsAnErrorAndAttachesNothing) {
    ComplexAnimation anim;
    loadLooks(anim);
    int ends = 0;
    try {
        anim.addOnFrameEnd("walk", 3, [&ends] { ++ends; });
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(e.text().find("\"walk\""), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("\"alt\""), std::string::npos) << e.text();
    }
    EXPECT_THROW(anim.addOnFrameStart("walk", -1, [] {}), platform::core::Error);
    anim.setCollection("none");
    anim.play("walk");
    // 0.45 s brings none's walk past frame 3 to frame 4, which would have fired the end listener
    // had it been attached.
    advance(anim, 0.45);
    EXPECT_EQ(anim.activePlayer->_currFrame, 4);
    EXPECT_EQ(ends, 0);
}

// The members used by scripts are reachable through FieldAccess, and the class can be created by
// its registered name.
TEST_F(ComplexAnimationTest, MembersAreReachableByName) {
    auto anim = std::make_shared<ComplexAnimation>();
    const Value target(anim);
    FieldAccess::call(target, "addCollection", std::vector<Value>{Value(kBase), Value("none")});
    FieldAccess::call(target, "setCollection", std::vector<Value>{Value("none")});
    // With no animation played, the name reads back as null rather than as an empty text.
    EXPECT_TRUE(FieldAccess::get(target, "activeAnimName").isNull());
    FieldAccess::call(target, "playDeferred", std::vector<Value>{Value("walk")});
    EXPECT_EQ(FieldAccess::get(target, "defferedAnim"), Value("walk"));
    anim->renderAtlas(0, {}, {});
    EXPECT_EQ(FieldAccess::get(target, "activeAnimName"), Value("walk"));
    EXPECT_EQ(FieldAccess::get(target, "activePlayer").as<render::AnimationPlayer>(), anim->getPlayer("none", "walk"));
    EXPECT_EQ(FieldAccess::call(target, "getPlayer", std::vector<Value>{Value("none"), Value("walk")})
                  .as<render::AnimationPlayer>(),
              anim->getPlayer("none", "walk"));
    // originX reads back as the number 4.0, as the value type holds it.
    EXPECT_EQ(FieldAccess::get(target, "originX"), Value(4.0));
    EXPECT_EQ(FieldAccess::get(target, "activeAnim").as<AnimationEntry>(), anim->activeAnim);
    // A listener argument that is not a function raises an error.
    EXPECT_THROW(FieldAccess::call(target, "addOnLoopEnd", std::vector<Value>{Value("walk"), Value(3)}),
                 platform::core::Error);
    EXPECT_EQ(platform::core::ClassRegistry::create("render.ComplexAnimation")->classInfo().name(),
              "render.ComplexAnimation");
    takeQuads();
}

// A loop-end listener may call play during update. The new animation becomes active and its frame
// is shown right away.
TEST_F(ComplexAnimationTest, ALoopEndListenerMaySwitchToAnotherAnimation) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.addOnLoopEnd("jump", [&anim] { anim.play("idle"); });
    anim.setCollection("none");
    anim.play("jump");
    const auto jump = anim.activePlayer;
    advance(anim, 0.45);
    EXPECT_EQ(*anim.activeAnimName, "idle");
    EXPECT_EQ(anim._region, regionOf("idle.png", 0));
    // jump still completes the step that crossed its end: 450 ms over four 100 ms frames wraps to
    // frame 0 with 50 ms left.
    EXPECT_EQ(jump->_currFrame, 0);   // the old player finished its step
    EXPECT_DOUBLE_EQ(jump->_t, 50);
}

// setReverse reaches the named animation in every collection that has it and does not move the
// current frame; the next step goes backward.
TEST_F(ComplexAnimationTest, SetReverseReachesEveryCollectionWithoutRewinding) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("walk");
    advance(anim, 0.25);
    anim.setReverse("walk", true);
    for (const char* look : {"none", "alt", "hook"}) EXPECT_TRUE(anim.getPlayer(look, "walk")->reverse) << look;
    EXPECT_FALSE(anim.getPlayer("none", "jump")->reverse);
    EXPECT_EQ(anim.activePlayer->_currFrame, 2);
    advance(anim, 0.1);
    // From frame 2, a reversed 100 ms step lands on frame 1.
    EXPECT_EQ(anim.activePlayer->_currFrame, 1);
    // An unknown animation or collection name gives a null player.
    EXPECT_EQ(anim.getPlayer("none", "fly"), nullptr);
    EXPECT_EQ(anim.getPlayer("fly", "walk"), nullptr);
}

// The expected bytes are built field by field with RecordBytes, starting from the base record with
// the position and flip set above.
TEST_F(ComplexAnimationTest, RecordIsTheImageRecordWithoutAnimationState) {
    ComplexAnimation anim;
    loadLooks(anim);
    anim.setCollection("none");
    anim.play("walk");
    advance(anim, 0.25);
    anim.x = 8;
    anim.y = 16;
    anim.flipped = true;
    ByteBuffer buffer;
    anim.save(buffer);
    EXPECT_EQ(testsupport::bytesOf(buffer), RecordBytes()
                                                .base(8, 16, 1, 1, 1, 1, 1, 1, 8, 8, true, true)
                                                .i(0).f(0).f(0).f(0).f(0)
                                                .f(0).f(4).f(0)
                                                .i(1).i(0)
                                                .bytes);
}

}  // namespace
