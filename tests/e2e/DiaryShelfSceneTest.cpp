// The diary and artefacts screens of the sample world drawn by the software back end: the diary
// on an entry with two pages (picture, page text, the page-down button only) and on a locked
// entry (the unknown picture), and the shelf with an obtained artefact under the cursor, a
// missing one as its shadow, and the selected artefact's preview.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "SampleWorldMenuScene.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/utils/GuiUtil.hpp"
#include "game/utils/InventoryManager.hpp"

namespace {

class DiaryShelfSceneTest : public SampleWorldMenuScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openMenuScreen());
        Boot::bootGraphics();
        Boot::bootFonts();
        Boot::bootDiary();
        Boot::bootArtefacts();
    }
    void TearDown() override {
        if (engine_) engine_->set_scene(nullptr);
        scenes::DiaryMenu::i = nullptr;
        scenes::ArtefactsMenu::i = nullptr;
        scenes::DiaryMenu::diary.clear();
        scenes::DiaryMenu::diaryNames.clear();
        Boot::artefacts.clear();
        Progress::artefacts.clear();
        Progress::inventory = nullptr;
        SampleWorldMenuScene::TearDown();
    }
};

TEST_F(DiaryShelfSceneTest, TheDiaryShowsThePictureThePageAndTheButtonThatLeadsOn) {
    scenes::DiaryMenu::diaryNames.at("cellar")->unlocked = true;
    auto diary = std::make_shared<scenes::DiaryMenu>();
    scenes::DiaryMenu::i = diary;
    diary->diaryToOpen = "cellar";
    engine_->set_scene(diary);
    host_->run(3);
    host_->saveScreenshot("diary_menu.png");

    ASSERT_EQ(diary->activeEntry->name, "cellar");
    constexpr std::uint32_t textColour = 0x56B8FD, crateWood = 0xA0703C, buttonFace = 0x22445E;
    // The crate picture at (16, 60), the page in the text colour, only the page-down button.
    EXPECT_GT(rgbPixelsIn(16, 60, 16, 16, crateWood), 0);
    EXPECT_GT(rgbPixelsIn(85, 72, 150, 20, textColour), 20);
    EXPECT_GT(rgbPixelsIn(219, 119, 12, 13, buttonFace), 0);
    EXPECT_EQ(rgbPixelsIn(197, 119, 12, 13, buttonFace), 0);

    diary->nextText();
    host_->run(1);
    EXPECT_GT(rgbPixelsIn(197, 119, 12, 13, buttonFace), 0) << "the second page leads back";
    EXPECT_EQ(rgbPixelsIn(219, 119, 12, 13, buttonFace), 0);

    // The locked tower entry: the unknown picture and no page.
    diary->switchToDiary(scenes::DiaryMenu::indexOf("tower"));
    host_->run(1);
    host_->saveScreenshot("diary_menu_locked.png");
    constexpr std::uint32_t unknownPaper = 0x2A4A66;
    EXPECT_GT(rgbPixelsIn(16, 60, 64, 72, unknownPaper), 100);
    EXPECT_EQ(rgbPixelsIn(85, 72, 150, 50, textColour), 0);
}

TEST_F(DiaryShelfSceneTest, TheShelfShowsTheSelectedArtefactItsPreviewAndTheMissingOnesAsShadows) {
    Progress::artefacts.get("Key").as<scenes::ArtefactInfo>()->obtained = true;
    Progress::inventory = std::make_shared<utils::InventoryManager>();
    Progress::inventory->coins = 12;
    auto shelf = std::make_shared<scenes::ArtefactsMenu>();
    scenes::ArtefactsMenu::i = shelf;
    engine_->set_scene(shelf);
    host_->run(3);
    host_->saveScreenshot("artefacts_menu.png");

    ASSERT_NE(shelf->activeArt, nullptr);
    EXPECT_EQ(shelf->activeArt->name, "Key");
    constexpr std::uint32_t gold = 0xE8C048, shadow = 0x0B1A28, cursorGold = 0xF9C021;
    // The key at cell (0, 0) = (90, 46) under the cursor; the crate beside it a silhouette.
    EXPECT_GT(rgbPixelsIn(90, 46, 19, 19, gold), 0);
    EXPECT_GT(rgbPixelsIn(90, 46, 19, 19, cursorGold), 0);
    EXPECT_GT(rgbPixelsIn(120, 46, 19, 19, shadow), 20);
    EXPECT_EQ(rgbPixelsIn(120, 46, 19, 19, 0xA0703C), 0) << "the crate is not obtained";
    // The key's preview in the preview frame, covering the question mark of the unknown preview.
    EXPECT_GT(rgbPixelsIn(19, 41, 58, 92, gold), 0);
    EXPECT_EQ(rgbPixelsIn(19, 41, 58, 92, 0x2E5A7A) + rgbPixelsIn(19, 41, 58, 92, 0x56B8FD), 0);
}

TEST_F(DiaryShelfSceneTest, EveryShelfCellOfTheSampleLiesOnScreenAboveTheBackButtonAndHasAPreview) {
    for (const auto& art : Boot::artefacts) {
        if (art->hidden) continue;
        const auto& cell = *art->hitbox->rect;
        EXPECT_GE(cell.x, 0) << art->name;
        EXPECT_LE(cell.x + cell.width, 256) << art->name;
        EXPECT_LE(cell.y + cell.height, utils::GuiUtil::BACK_Y) << art->name << " lies under the back button";
        EXPECT_NE(art->preview, nullptr) << art->name;
    }
}

}  // namespace
