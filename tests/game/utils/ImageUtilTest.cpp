/*
 * Checks how ImageUtil::init reads the atlas index into its static tables: the sheet list, the
 * per-name frame arrays and the white region. Each test writes an index through putImages or
 * putAtlas and then calls init. Lookups go through a string-keyed map whose CRC-32 keys are tested
 * on their own. A failing read must throw an error naming the file and the entry and leave nothing
 * registered, and a second read replaces the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/AtlasTexture.hpp"

using platform::display::Rect;
using utils::ImageUtil;
using utils::StringHashMap;

namespace {

// Every valid index needs this entry, because init rejects an index without a framed
// assets/gui/white.png. putImages always puts it first, and the error cases append to it.
const char* const kWhite = R"({"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]})";

class AtlasIndexTest : public testsupport::GraphicsTest {
protected:
    // Only the sheets are registered here; each test writes its own index and calls init itself.
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("one.png", 64, 32);
        putSheet("two.png", 32, 32);
    }

    /// An index over the two sheets with the white picture and the given image objects.
    void putImages(const std::string& images) {
        // Extra images are joined after the white entry with a comma only when there are any,
        // which keeps the JSON valid for an empty string.
        putAtlas(std::string(R"({"sources": ["one.png", "two.png"], "images": [)") + kWhite +
                 (images.empty() ? "" : ", " + images) + "]}");
    }

    static Rect rectOf(const utils::ImageFrame& frame) { return frame.region->rect(); }
};

TEST_F(AtlasIndexTest, ReadsSheetsPicturesFramesAndDelays) {
    // Frame 1 shows that coordinates keep their fractions while sheet index 1.7 and delay 99.9 are
    // cut to 1 and 99. Frame 2 gives only a sheet, so its rectangle and delay read as 0. Fields
    // such as extra and rotated leave the result unchanged, and the numeric id 42 is stored under
    // the text "42".
    putImages(R"(
        {"id": "assets/anim.gif", "extra": true, "frames": [
            {"x": 8, "y": 0, "w": 16, "h": 8, "atlas": 0, "delay": 100, "rotated": true},
            {"x": 1.5, "y": 2, "w": 3, "h": 4.25, "atlas": 1.7, "delay": 99.9},
            {"atlas": 1}]},
        {"id": 42, "frames": [{"x": 2, "y": 2, "w": 2, "h": 2, "atlas": 0, "delay": -20}]},
        {"id": "assets/empty.png", "frames": []})");
    ImageUtil::init();

    ASSERT_EQ(ImageUtil::sources.size(), 2u);
    EXPECT_EQ(ImageUtil::sources[0]->name(), "one.png");
    EXPECT_EQ(ImageUtil::sources[1]->width(), 32);
    // Registering a sheet also makes it findable by its file name.
    EXPECT_EQ(platform::engine::AtlasTexture::byName("two.png"), ImageUtil::sources[1]);

    const auto frames = ImageUtil::frames("assets/anim.gif");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ(rectOf(*(*frames)[0]), (Rect{8, 0, 16, 8}));
    EXPECT_EQ((*frames)[0]->region->texture(), ImageUtil::sources[0]);
    EXPECT_EQ((*frames)[0]->delay, 100);
    EXPECT_EQ(rectOf(*(*frames)[1]), (Rect{1.5, 2, 3, 4.25}));
    EXPECT_EQ((*frames)[1]->region->texture(), ImageUtil::sources[1]);   // 1.7 cut to 1
    EXPECT_EQ((*frames)[1]->delay, 99);
    EXPECT_EQ(rectOf(*(*frames)[2]), (Rect{0, 0, 0, 0}));   // missing numbers read as 0
    EXPECT_EQ((*frames)[2]->delay, 0);

    EXPECT_EQ(ImageUtil::frames("assets/anim.gif"), frames);   // the stored array itself
    ASSERT_NE(ImageUtil::frames("42"), nullptr);                 // a number id is taken as its text
    EXPECT_EQ((*ImageUtil::frames("42"))[0]->delay, -20);
    ASSERT_NE(ImageUtil::frames("assets/empty.png"), nullptr);
    EXPECT_TRUE(ImageUtil::frames("assets/empty.png")->empty());
    // A picture with an empty frame list still counts as present; only an unknown name is absent
    // and gives null.
    EXPECT_TRUE(ImageUtil::hasImage("assets/empty.png"));
    EXPECT_EQ(ImageUtil::frames("assets/missing.png"), nullptr);
    EXPECT_FALSE(ImageUtil::hasImage("assets/missing.png"));

    ASSERT_NE(ImageUtil::whiteReg, nullptr);
    EXPECT_EQ(ImageUtil::whiteReg, (*ImageUtil::frames("assets/gui/white.png"))[0]->region);
}

TEST_F(AtlasIndexTest, HasAutoTriesTheNameThenPngThenGif) {
    putImages(R"({"id": "assets/a.png", "frames": []}, {"id": "assets/b.gif", "frames": []},
                 {"id": "assets/c", "frames": []})");
    ImageUtil::init();
    // The order here is the name, then .png, then .gif, the reverse of autoSprite's .gif before
    // .png. Suffixes are appended, not swapped, so assets/a.gif and assets/b.gif.png fail, and
    // assets/c.png fails because only assets/c is listed.
    for (const char* name : {"assets/a", "assets/b", "assets/c", "assets/a.png", "assets/gui/white"}) {
        EXPECT_TRUE(ImageUtil::hasAuto(name)) << name;
    }
    for (const char* name : {"assets/d", "assets/a.gif", "assets/c.png", "assets/b.gif.png"}) {
        EXPECT_FALSE(ImageUtil::hasAuto(name)) << name;
    }
}

TEST(StringHashMap, KeysAreTheSignedCrc32OfTheText) {
    // The empty text hashes to 0, and 123456789 gives the standard CRC-32 check value taken as a
    // signed 32-bit number.
    EXPECT_EQ(StringHashMap<int>::hashCode(""), 0);
    EXPECT_EQ(StringHashMap<int>::hashCode("assets/gui/white.png"), -1818462777);
    EXPECT_EQ(StringHashMap<int>::hashCode("123456789"), static_cast<std::int32_t>(0xCBF43926u));

    // "plumless" and "buckeroo" have the same CRC-32: they are one entry.
    StringHashMap<int> map;
    map.set("plumless", 1);
    EXPECT_TRUE(map.exists("buckeroo"));
    // Writing through the colliding name overwrites the one shared entry, so reading by the first
    // name sees 2 and the size stays 1.
    map.set("buckeroo", 2);
    EXPECT_EQ(map.get("plumless"), 2);
    EXPECT_EQ(map.size(), 1u);
    // An absent key reads as a default int, 0.
    EXPECT_EQ(map.get("other"), 0);
}

TEST_F(AtlasIndexTest, NamesSharingAKeyShareTheLaterEntryWithATraceLine) {
    std::vector<std::string> lines;
    const auto previous = platform::core::TraceLog::output();
    // The sink captures the local lines by reference, so it is swapped back right after init,
    // before any ASSERT could return and leave it writing into a dead vector.
    platform::core::TraceLog::setOutput([&lines](const platform::core::Value& message, const platform::core::TracePosition*) {
        lines.push_back(message.toText());
    });
    putImages(R"({"id": "plumless", "frames": [{"w": 1, "h": 1, "delay": 1}]},
                 {"id": "buckeroo", "frames": [{"w": 1, "h": 1, "delay": 2}]},
                 {"id": "buckeroo", "frames": [{"w": 1, "h": 1, "delay": 3}]})");
    ImageUtil::init();
    platform::core::TraceLog::setOutput(previous);
    // The last entry for the key wins: delay 3 comes from the second buckeroo and is reached
    // through plumless as well.
    EXPECT_EQ((*ImageUtil::frames("plumless"))[0]->delay, 3);
    EXPECT_EQ(ImageUtil::frames("plumless"), ImageUtil::frames("buckeroo"));
    ASSERT_EQ(lines.size(), 1u);   // the same name again replaces it silently
    EXPECT_NE(lines[0].find("\"buckeroo\" has the same key as \"plumless\""), std::string::npos) << lines[0];
}

// Without init, the lookups report absence rather than throwing.
TEST_F(AtlasIndexTest, LookupsBeforeInitFindNothing) {
    EXPECT_FALSE(ImageUtil::hasImage("assets/gui/white.png"));
    EXPECT_FALSE(ImageUtil::hasAuto("assets/gui/white"));
    EXPECT_EQ(ImageUtil::frames("assets/gui/white.png"), nullptr);
}

TEST_F(AtlasIndexTest, AFaultyIndexIsAnErrorNamingTheFileAndTheEntry) {
    struct Case {
        const char* label;
        std::string json;   // empty: no index file
        std::vector<std::string> fragments;
    };
    const std::string white = kWhite;
    // Errors carry the index path, the offending array and position, the picture id in quotes once
    // it is known, and the field at fault. A fractional sheet index is cut, but -1 and 2 name no
    // sheet. A delay of 1e12 overflows 32 bits, and unquoted keys are not accepted as JSON.
    const std::vector<Case> cases = {
        {"no file", "", {"mobile/atlas.json", "not found"}},
        {"not JSON", "{\"sources\": [", {"mobile/atlas.json", "parse error"}},
        {"tolerant JSON is refused", "{sources: [], images: []}", {"mobile/atlas.json", "parse error"}},
        {"not an object", "[]", {"mobile/atlas.json", "not an object"}},
        {"no sources", R"({"images": [)" + white + "]}", {"mobile/atlas.json", "\"sources\" is missing"}},
        {"sources not an array", R"({"sources": "one.png", "images": []})", {"\"sources\" is missing or not an array"}},
        {"no images", R"({"sources": ["one.png"]})", {"mobile/atlas.json", "\"images\" is missing"}},
        {"a sheet name that is not a text", R"({"sources": [1], "images": []})", {"\"sources\"[0] is not a text"}},
        {"a sheet file that is missing", R"({"sources": ["one.png", "three.png"], "images": []})",
         {"mobile/atlas.json", "\"sources\"[1]", "mobile/three.png"}},
        {"the same sheet twice", R"({"sources": ["one.png", "one.png"], "images": []})",
         {"\"sources\"[1]", "already registered"}},
        {"an image that is not an object", R"({"sources": ["one.png"], "images": [)" + white + ", 7]}",
         {"\"images\"[1] is not an object"}},
        {"an image without frames", R"({"sources": ["one.png"], "images": [)" + white + R"(, {"id": "assets/x.png"}]})",
         {"\"images\"[1] (\"assets/x.png\")", "\"frames\" is missing"}},
        {"a frame that is not an object",
         R"({"sources": ["one.png"], "images": [)" + white + R"(, {"id": "assets/x.png", "frames": [[]]}]})",
         {"\"images\"[1] (\"assets/x.png\"), frame 0 is not an object"}},
        {"a frame number that is a text",
         R"({"sources": ["one.png"], "images": [)" + white + R"(, {"id": "assets/x.png", "frames": [{"w": "8"}]}]})",
         {"\"assets/x.png\"", "frame 0", "\"w\" is not a number"}},
        {"a frame naming a sheet that does not exist",
         R"({"sources": ["one.png", "two.png"], "images": [)" + white +
             R"(, {"id": "assets/x.png", "frames": [{"atlas": 0}, {"atlas": 2}]}]})",
         {"mobile/atlas.json", "\"images\"[1] (\"assets/x.png\"), frame 1", "\"atlas\" 2 names no sheet"}},
        {"a negative sheet index",
         R"({"sources": ["one.png"], "images": [)" + white + R"(, {"id": "assets/x.png", "frames": [{"atlas": -1}]}]})",
         {"frame 0", "\"atlas\" -1 names no sheet"}},
        {"a delay beyond 32 bits",
         R"({"sources": ["one.png"], "images": [)" + white + R"(, {"id": "assets/x.png", "frames": [{"delay": 1e12}]}]})",
         {"\"delay\" is out of range"}},
        {"no white picture", R"({"sources": ["one.png"], "images": []})",
         {"mobile/atlas.json", "no picture \"assets/gui/white.png\""}},
        {"a white picture without a frame",
         R"({"sources": ["one.png"], "images": [{"id": "assets/gui/white.png", "frames": []}]})",
         {"no picture \"assets/gui/white.png\" with a frame"}},
    };
    for (const auto& c : cases) {
        // Each case removes the index file first, so the no-file case finds none and every other
        // case sees only its own text.
        assets->files.erase(ImageUtil::ATLAS_PATH);
        if (!c.json.empty()) putAtlas(c.json);
        try {
            ImageUtil::init();
            ADD_FAILURE() << c.label << ": no error";
        } catch (const platform::core::Error& e) {
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(e.text().find(fragment), std::string::npos) << c.label << ": " << e.text();
            }
        }
        // After any failed read, the static tables are empty and whiteReg is null, including cases
        // that fail after some sheets were already registered.
        EXPECT_TRUE(ImageUtil::sources.empty()) << c.label;
        EXPECT_FALSE(ImageUtil::hasImage("assets/gui/white.png")) << c.label;
        EXPECT_EQ(ImageUtil::whiteReg, nullptr) << c.label;
        // The sheets of a failed read are not left registered.
        EXPECT_EQ(platform::engine::AtlasTexture::byName("one.png"), nullptr) << c.label;
    }
}

TEST_F(AtlasIndexTest, ASecondReadReplacesTheFirst) {
    putImages(R"({"id": "assets/a.png", "frames": []})");
    ImageUtil::init();
    putImages(R"({"id": "assets/b.png", "frames": []})");
    // The second read leaves two sheets, not four, and raises no already-registered error, so the
    // first read's sheets and pictures are dropped before the new ones go in.
    ImageUtil::init();
    EXPECT_FALSE(ImageUtil::hasImage("assets/a.png"));
    EXPECT_TRUE(ImageUtil::hasImage("assets/b.png"));
    EXPECT_EQ(ImageUtil::sources.size(), 2u);
}

}  // namespace
