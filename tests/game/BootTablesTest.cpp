// The boot steps that read the content tables of the collection screens.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/Boot.hpp"
#include "game/Progress.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/HintData.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"

namespace {

using scenes::ArtefactInfo;

/// An atlas of the white picture, a 10 x 12 artefact with its silhouette, a 7 x 8 artefact
/// without one, and a 4 x 4 preview.
class ArtefactsStep : public testsupport::GraphicsTest {
protected:
    // Progress::artefacts is emptied first, so each test starts from an empty table. orb has no
    // _shadow frame, which the first test relies on.
    void SetUp() override {
        GraphicsTest::SetUp();
        Progress::artefacts.clear();
        putSheet("sheet.png", 64, 64);
        putAtlas(R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "a/gem.png", "frames": [{"x": 0, "y": 0, "w": 10, "h": 12, "atlas": 0}]},
            {"id": "a/gem_shadow.png", "frames": [{"x": 10, "y": 0, "w": 10, "h": 12, "atlas": 0}]},
            {"id": "a/orb.png", "frames": [{"x": 20, "y": 0, "w": 7, "h": 8, "atlas": 0}]},
            {"id": "a/gem_preview.png", "frames": [{"x": 30, "y": 0, "w": 4, "h": 4, "atlas": 0}]}]})");
        utils::ImageUtil::init();
    }
    // Both artefact tables are static, so they are emptied here to keep one test's records out of
    // the next.
    void TearDown() override {
        Progress::artefacts.clear();
        Boot::artefacts.clear();
        GraphicsTest::TearDown();
    }
    std::shared_ptr<ArtefactInfo> record(const std::string& name) {
        return Progress::artefacts.get(name).as<ArtefactInfo>();
    }
};

// The entries are separated by line breaks only. A record's name comes from type, so dust shares
// orb's pictures under its own name.
TEST_F(ArtefactsStep, MakesTheRecordsWithTheirPicturesCellsAndItems) {
    assets->put("assets/artefacts.json", R"([
        {type: gem, asset: a/gem, image: a/gem_preview, x: 1, y: 1, item: true, display_pos: [5, 6]}
        {type: orb, asset: a/orb, x: 3, y: 2, hidden: 1}
        {type: dust, asset: a/orb, x: 2, y: 2, item: 0, hidden: false}
    ])");
    Boot::bootArtefacts();
    ASSERT_EQ(Progress::artefacts.size(), 3u);
    EXPECT_EQ(Progress::artefacts.keys(), (std::vector<std::string>{"gem", "orb", "dust"}));

    struct Case {
        std::string name;
        int x, y, displayX, displayY;
        bool hidden, item, preview;
        double pictureX, pictureY;
        int shadowWidth;  // 1: the white picture stands in
    };
    // Pictures are centred in a 19-pixel square: gem's 10 x 12 picture gives (19 - 10) / 2 = 4.5
    // and (19 - 12) / 2 = 3.5, and orb's 7 x 8 gives 6 and 5.5. Cells count from 0 while the file
    // counts from 1, so x 3, y 2 becomes 2, 1. hidden and item accept 1 or true and 0 or false,
    // and display_pos defaults to 0, 0.
    const std::vector<Case> cases = {
        {"gem", 0, 0, 5, 6, false, true, true, 4.5, 3.5, 10},
        {"orb", 2, 1, 0, 0, true, false, false, 6, 5.5, 1},
        {"dust", 1, 1, 0, 0, false, false, false, 6, 5.5, 1},
    };
    for (const auto& c : cases) {
        const auto info = record(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->x, c.x) << c.name;
        EXPECT_EQ(info->y, c.y) << c.name;
        EXPECT_EQ(info->display_x, c.displayX) << c.name;
        EXPECT_EQ(info->display_y, c.displayY) << c.name;
        EXPECT_EQ(info->hidden, c.hidden) << c.name;
        EXPECT_FALSE(info->obtained) << c.name;
        EXPECT_EQ(info->item.has_value(), c.item) << c.name;
        EXPECT_EQ(info->preview != nullptr, c.preview) << c.name;
        ASSERT_NE(info->display, nullptr);
        ASSERT_NE(info->shadow, nullptr);
        EXPECT_EQ(info->display->x, c.pictureX) << c.name;
        EXPECT_EQ(info->display->y, c.pictureY) << c.name;
        EXPECT_EQ(info->shadow->width, c.shadowWidth) << c.name;
        // The silhouette is centred the same way. Without a _shadow frame the 1-pixel white
        // picture is used, at (19 - 1) / 2 = 9.
        EXPECT_EQ(info->shadow->x, (19 - c.shadowWidth) * 0.5) << c.name;
    }
    const auto gem = record("gem");
    EXPECT_EQ(gem->asset, "a/gem");
    // The inventory item is of artefact kind and points back to the same record object.
    EXPECT_EQ(gem->item->kind(), utils::structs::InventoryItem::Kind::TArtefact);
    EXPECT_EQ(gem->item->record(), gem);
    EXPECT_EQ(gem->preview->x, 19);
    EXPECT_EQ(gem->preview->y, 41);
    // Boot::artefacts holds the same records, in file order.
    ASSERT_EQ(Boot::artefacts.size(), 3u);
    EXPECT_EQ(Boot::artefacts[1], record("orb"));
}

// The hit box is a 19 x 19 square at x 90 plus 30 per zero-based column and y 46 plus 30 per row.
// File cell (3, 2) is (2, 1), giving 150 and 76.
TEST_F(ArtefactsStep, ShelfHitBoxesFollowTheFileCells) {
    assets->put("assets/artefacts.json", "[{type: a, asset: a/gem, x: 1, y: 1}, {type: b, asset: a/gem, x: 3, y: 2}]");
    Boot::bootArtefacts();
    const std::vector<std::tuple<std::string, double, double>> cases = {{"a", 90, 46}, {"b", 150, 76}};
    for (const auto& [name, x, y] : cases) {
        const auto box = record(name)->hitbox;
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->rect->x, x) << name;
        EXPECT_EQ(box->rect->y, y) << name;
        EXPECT_EQ(box->rect->width, 19);
        EXPECT_EQ(box->rect->height, 19);
    }
}

// Each pedestal picture is made only when its member is present, keeping its asset name. A missing
// activate_x reads as 0, and with no inactive member the field stays null.
TEST_F(ArtefactsStep, PedestalPicturesAreReadWhenPresentWithZeroOffsetsByDefault) {
    assets->put("assets/artefacts.json", R"([{type: a, asset: a/gem, activate: "p/on", activate_y: 4,
        done: "p/done", done_x: -2, done_y: 3}])");
    Boot::bootArtefacts();
    const auto info = record("a");
    ASSERT_NE(info->activate, nullptr);
    EXPECT_EQ(info->activate->asset, "p/on");
    EXPECT_EQ(info->activate->x, 0);
    EXPECT_EQ(info->activate->y, 4);
    ASSERT_NE(info->done, nullptr);
    EXPECT_EQ(info->done->x, -2);
    EXPECT_EQ(info->done->y, 3);
    EXPECT_EQ(info->inactive, nullptr);
}

// Boot::artefacts keeps both records even though they share a name, and its last one is the record
// that the name table holds.
TEST_F(ArtefactsStep, TwoRecordsOfOneNameStayInTheListInFileOrder) {
    assets->put("assets/artefacts.json", "[{type: gem, asset: a/gem, x: 1, y: 1}, {type: gem, asset: a/orb, x: 4, y: 1}]");
    Boot::bootArtefacts();
    ASSERT_EQ(Boot::artefacts.size(), 2u);
    EXPECT_EQ(Boot::artefacts[0]->asset, "a/gem");
    EXPECT_EQ(Boot::artefacts[1], record("gem"));
}

// The name table keeps only the later record, whose file x 4 is stored as 3.
TEST_F(ArtefactsStep, ALaterArtefactOfTheSameNameReplacesTheEarlier) {
    assets->put("assets/artefacts.json", "[{type: gem, asset: a/gem, x: 1, y: 1}, {type: gem, asset: a/orb, x: 4, y: 1}]");
    Boot::bootArtefacts();
    ASSERT_EQ(Progress::artefacts.size(), 1u);
    EXPECT_EQ(record("gem")->asset, "a/orb");
    EXPECT_EQ(record("gem")->x, 3);
}

// Each expected text is a prefix of the message: the file name, then the entry number where one
// applies. For a picture missing from the atlas, as with a/none, and for the cut-off text, only
// that leading part is fixed.
TEST_F(ArtefactsStep, BadTablesNameTheFileAndEntry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "assets/artefacts.json: the artefact table must be a list"},
        {"[{type: gem, asset: a/gem}, 3]", "assets/artefacts.json, entry 1: an artefact must be an object"},
        {"[{asset: a/gem}]", "assets/artefacts.json, entry 0: \"type\" must be a text"},
        {"[{type: gem, asset: a/gem, display_pos: 4}]", "assets/artefacts.json, entry 0: \"display_pos\" must be"},
        {"[{type: gem, asset: a/none}]", "assets/artefacts.json, entry 0: "},
        {"[{type: gem, asset: a/gem", "assets/artefacts.json: "},
    };
    for (const auto& [json, error] : cases) {
        assets->put("assets/artefacts.json", json);
        try {
            Boot::bootArtefacts();
            ADD_FAILURE() << "no error for " << json;
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
        }
    }
}

}  // namespace

namespace {

/// Pictures for hints and diary entries: a 10 x 12 picture, an 8 x 8 one and a 16 x 4 one.
class CollectionSteps : public testsupport::GraphicsTest {
protected:
    // Three pictures of different shapes let the hint and diary tests tell each one apart by its
    // size.
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("sheet.png", 64, 64);
        putAtlas(R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 40, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "p/tall.png", "frames": [{"x": 0, "y": 0, "w": 10, "h": 12, "atlas": 0}]},
            {"id": "p/square.png", "frames": [{"x": 10, "y": 0, "w": 8, "h": 8, "atlas": 0}]},
            {"id": "p/wide.png", "frames": [{"x": 20, "y": 0, "w": 16, "h": 4, "atlas": 0}]}]})");
        utils::ImageUtil::init();
    }
    // The hint list and both diary tables are static, so each test empties them afterwards.
    void TearDown() override {
        Boot::hints.clear();
        scenes::DiaryMenu::diary.clear();
        scenes::DiaryMenu::diaryNames.clear();
        GraphicsTest::TearDown();
    }
};

// bootHints runs once per main value and the list still has three hints after three runs, so each
// run replaces it. An unknown main such as "nobody" selects index 0.
TEST_F(CollectionSteps, HintsAreLaidOutInARowAndMainSelectsByName) {
    const std::string hints = R"([
        {name: one, desc: "first", image: p/square}
        {name: two, desc: "second", image: p/wide}
        {name: three, desc: "third", image: p/tall}])";
    const std::vector<std::pair<std::string, int>> mains = {{"three", 2}, {"nobody", 0}, {"two", 1}};
    for (const auto& [main, index] : mains) {
        assets->put("assets/gui/hints/hints.json", "{hints: " + hints + ", main: " + main + "}");
        Boot::bootHints();
        EXPECT_EQ(Boot::hintMain, index) << main;
    }
    ASSERT_EQ(Boot::hints.size(), 3u);
    EXPECT_EQ(Boot::hints[1]->name, "two");
    EXPECT_EQ(Boot::hints[1]->desc, "second");
    // Each picture is centred in a 16 x 16 box whose left edge is 36 pixels further each time.
    const std::vector<std::tuple<int, double, double, double, double>> places = {
        {0, 4, 4, 8, 8}, {1, 36, 6, 16, 4}, {2, 75, 2, 10, 12}};
    // Worked example: the wide 16 x 4 picture, second, sits at 36 + (16 - 16) / 2 = 36 and (16 -
    // 4) / 2 = 6, and the tall 10 x 12 one, third, sits at 72 + 3 = 75 and y 2. In each case the
    // hit box starts at x 0 and takes the picture's size.
    for (const auto& [i, x, y, w, h] : places) {
        const auto& hint = Boot::hints[i];
        ASSERT_NE(hint->image, nullptr);
        EXPECT_EQ(hint->image->x, x) << i;
        EXPECT_EQ(hint->image->y, y) << i;
        EXPECT_EQ(hint->hitbox->rect->x, 0);
        EXPECT_EQ(hint->hitbox->rect->width, w) << i;
        EXPECT_EQ(hint->hitbox->rect->height, h) << i;
    }
}

// Hints are numbered from 0 in file order, so the second hint, which lacks a name, is hint 1. The
// last case checks only the file-name prefix of a parse error.
TEST_F(CollectionSteps, BadHintTablesNameTheFileAndHint) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{main: a}", "assets/gui/hints/hints.json: \"hints\" must be a list"},
        {"{hints: [{name: a, desc: b, image: p/none}]}", "assets/gui/hints/hints.json, hint 0: no picture named p/none"},
        {"{hints: [{name: a, desc: b, image: p/wide}, {desc: b, image: p/wide}]}",
         "assets/gui/hints/hints.json, hint 1: \"name\" must be a text"},
        {"{hints: [", "assets/gui/hints/hints.json: "},
    };
    for (const auto& [json, error] : cases) {
        assets->put("assets/gui/hints/hints.json", json);
        try {
            Boot::bootHints();
            ADD_FAILURE() << "no error for " << json;
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
        }
    }
}

// Each page file starts with an optional "!" line, then an icon line and a picture line, all
// trimmed, so " ! " and "p/square.png " still match. The text pages follow.
TEST_F(CollectionSteps, DiaryPagesSplitAtTwoEmptyLines) {
    assets->put("assets/diary.json", "[first, second, third]");
    // A lone empty line is a break inside the page (also the one the file's last line break
    // leaves); the second of two closes the page.
    assets->put("assets/diary/first.txt", " ! \r\np/square.png \np/tall.png\nA\nB\n\nC\n\n\nD\n");
    // Three empty lines: the first two close the page, the third is dropped; a page of empty
    // lines only is never stored.
    assets->put("assets/diary/second.txt", "p/wide.png\np/square.png\nX\n\n\n\nY\n\n\n\n\n");
    assets->put("assets/diary/third.txt", "!\np/tall.png\np/wide.png\n");
    Boot::bootDiary();

    ASSERT_EQ(scenes::DiaryMenu::diary.size(), 3u);
    const auto& first = scenes::DiaryMenu::diary[0];
    EXPECT_EQ(first->name, "first");
    // first carries "!" and is unlocked, while second lacks it and is not. The icon sets the 8 x 8
    // hit box, and the picture line (p/tall) sets the 12-pixel display.
    EXPECT_TRUE(first->unlocked);
    EXPECT_EQ(first->text, (std::vector<std::string>{"A\nB\n\nC\n", "D\n"}));
    EXPECT_EQ(first->icon->width, 8);
    EXPECT_EQ(first->display->height, 12);
    EXPECT_EQ(first->hitbox->rect->width, 8);
    EXPECT_EQ(first->hitbox->rect->height, 8);

    const auto& second = scenes::DiaryMenu::diary[1];
    EXPECT_FALSE(second->unlocked);
    EXPECT_EQ(second->text, (std::vector<std::string>{"X\n", "Y\n"}));
    EXPECT_EQ(second->icon->width, 16);

    // third has only its header lines, so it has no text page.
    EXPECT_TRUE(scenes::DiaryMenu::diary[2]->text.empty());
    // The later entry marked "!" is the default one.
    EXPECT_EQ(Boot::defaultDiary, "third");
    // diaryNames maps each entry name to the same object that the list holds.
    EXPECT_EQ(scenes::DiaryMenu::diaryNames.at("second"), second);
}

// Messages are matched by substring here, not by prefix. Every case rewrites a.txt, but the "[b]"
// case names b.txt, which is never put into the store, so its error must mention that path.
TEST_F(CollectionSteps, BadDiaryFilesNameTheFile) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"{}", "", "assets/diary.json: the diary must be a list"},
        {"[1]", "", "assets/diary.json, entry 0: an entry name must be a text"},
        {"[a]", "!\np/wide", "assets/diary/a.txt: the icon and picture lines are missing"},
        {"[a]", "p/wide.png\np/gone.png\ntext", "assets/diary/a.txt: "},
        {"[b]", "", "assets/diary/b.txt"},
    };
    for (const auto& [list, page, error] : cases) {
        assets->put("assets/diary.json", list);
        // The "!\np/wide" page has only one line after "!", so the picture line is missing.
        // "p/gone.png" is not in the atlas, so only the file-name prefix is fixed.
        assets->put("assets/diary/a.txt", page);
        try {
            Boot::bootDiary();
            ADD_FAILURE() << "no error for " << list << " / " << page;
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
