// The boot steps that read the content tables of the collection screens.

#include <gtest/gtest.h>

#include <string>

#include "game/Boot.hpp"
#include "game/Progress.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"

namespace {

using scenes::ArtefactInfo;

/// An atlas of the white picture, a 10 x 12 artefact with its silhouette, a 7 x 8 artefact
/// without one, and a 4 x 4 preview.
class ArtefactsStep : public testsupport::GraphicsTest {
protected:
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
    void TearDown() override {
        Progress::artefacts.clear();
        GraphicsTest::TearDown();
    }
    std::shared_ptr<ArtefactInfo> record(const std::string& name) {
        return Progress::artefacts.get(name).as<ArtefactInfo>();
    }
};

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
        EXPECT_EQ(info->shadow->x, (19 - c.shadowWidth) * 0.5) << c.name;
    }
    const auto gem = record("gem");
    EXPECT_EQ(gem->asset, "a/gem");
    EXPECT_EQ(gem->item->kind(), utils::structs::InventoryItem::Kind::TArtefact);
    EXPECT_EQ(gem->item->record(), gem);
    EXPECT_EQ(gem->preview->x, 19);
    EXPECT_EQ(gem->preview->y, 41);
}

TEST_F(ArtefactsStep, ALaterArtefactOfTheSameNameReplacesTheEarlier) {
    assets->put("assets/artefacts.json", "[{type: gem, asset: a/gem, x: 1, y: 1}, {type: gem, asset: a/orb, x: 4, y: 1}]");
    Boot::bootArtefacts();
    ASSERT_EQ(Progress::artefacts.size(), 1u);
    EXPECT_EQ(record("gem")->asset, "a/orb");
    EXPECT_EQ(record("gem")->x, 3);
}

TEST_F(ArtefactsStep, BadTablesNameTheFileAndEntry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "assets/artefacts.json: the artefact table must be a list"},
        {"[{type: gem, asset: a/gem}, 3]", "assets/artefacts.json, entry 1: an artefact must be an object"},
        {"[{asset: a/gem}]", "assets/artefacts.json, entry 0: \"type\" and \"asset\" must be texts"},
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
