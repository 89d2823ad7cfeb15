// The artefacts shelf: the look of obtained and missing artefacts, which cells the keyboard
// reaches on the 6 x 6 shelf, the selection with its cursor, preview and click sound, and the
// coin and crystal counters.
#include <gtest/gtest.h>

#include <algorithm>

#include "CollectionScreenFixture.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/ImageUtil.hpp"

namespace {

using platform::engine::KeyCodes;
using scenes::ArtefactInfo;
using scenes::ArtefactsMenu;

// TearDown drops the menu and clears the static ArtefactsMenu::i before the base TearDown runs.
class ArtefactsMenuTest : public menutest::CollectionScreenTest {
protected:
    void TearDown() override {
        menu.reset();
        ArtefactsMenu::i = nullptr;
        CollectionScreenTest::TearDown();
    }

    /// A record at shelf cell (x, y) (counted from 0), as the boot step reads it.
    std::shared_ptr<ArtefactInfo> addArt(const std::string& name, int x, int y, bool obtained = false,
                                         bool hidden = false, bool preview = true) {
        // The hitbox sits at x = 30 * (x + 3) and y = 30 * (y + 1) + 16, 19 px square. Cell (1,
        // 0), for example, lands at 120, 46.
        auto hitbox = std::make_shared<gui::components::SimpleBox>(30 * (x + 3), 30 * (y + 1) + 16, 19, 19);
        auto art = std::make_shared<ArtefactInfo>(
            name, utils::ImageUtil::stamp("art_shadow.png"), utils::ImageUtil::stamp("art.png"),
            preview ? utils::ImageUtil::sprite("art_preview.png", 19, 41) : nullptr, hidden, hitbox, x, y);
        art->obtained = obtained;
        // Each record is added to Boot::artefacts and keyed by name in Progress::artefacts. With
        // preview false, the record gets no preview sprite.
        Boot::artefacts.push_back(art);
        Progress::artefacts.set(name, platform::core::Value(art));
        return art;
    }
    void build() {
        menu = std::make_shared<ArtefactsMenu>();
        // The new menu is published through the static ArtefactsMenu::i.
        ArtefactsMenu::i = menu;
    }
    std::shared_ptr<ArtefactsMenu> menu;
};

TEST_F(ArtefactsMenuTest, OpeningShowsObtainedPicturesAndMissingShadowsAndLeavesHiddenOnesOff) {
    auto lamp = addArt("Lamp", 0, 0, true);
    auto gem = addArt("Gem", 1, 0, false);
    auto secret = addArt("Secret", 2, 0, true, true);
    build();
    // An artefact obtained while the screen is away shows at the next opening.
    gem->obtained = true;
    enter(menu);
    struct Case {
        std::shared_ptr<ArtefactInfo> art;
        bool display, shadow;
    };
    for (const Case& c : {Case{lamp, true, false}, Case{gem, true, false}}) {
        EXPECT_EQ(c.art->display->visible, c.display) << c.art->name;
        EXPECT_EQ(c.art->shadow->visible, c.shadow) << c.art->name;
    }
    // A hidden artefact is not on the screen at all: no picture, silhouette or preview of it is
    // among the screen's graphics, and its cell is not linked.
    for (const auto& entity : menu->getAll()) {
        const auto graphic = entity->get_graphic();
        EXPECT_NE(graphic, secret->preview);
        if (const auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(graphic))
            for (const auto& g : list->get_graphics()) {
                EXPECT_NE(g, secret->display);
                EXPECT_NE(g, secret->shadow);
            }
    }
    EXPECT_FALSE(gui::GuiController::isActive(secret->hitbox.get()));

    leave();
    // After leaving, Gem is made missing again, so the next opening shows its shadow.
    gem->obtained = false;
    enter(menu);
    EXPECT_FALSE(gem->display->visible);
    EXPECT_TRUE(gem->shadow->visible);
}

TEST_F(ArtefactsMenuTest, OnlyTheSixBySixShelfIsLinkedAndTheCursorStaysOnIt) {
    std::vector<std::shared_ptr<ArtefactInfo>> row;
    // Seven cells are placed in row 0, and two more in column 0 at rows 5 and 6. Only x and y from
    // 0 to 5 fall on the linked shelf.
    for (int x = 0; x < 7; ++x) row.push_back(addArt("R" + std::to_string(x), x, 0));
    auto low = addArt("Low", 0, 5);
    auto below = addArt("Below", 0, 6);
    build();
    enter(menu);
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(gui::GuiController::isActive(row[x]->hitbox.get())) << x;
    EXPECT_FALSE(gui::GuiController::isActive(row[6]->hitbox.get()));
    EXPECT_TRUE(gui::GuiController::isActive(low->hitbox.get()));
    EXPECT_FALSE(gui::GuiController::isActive(below->hitbox.get()));

    ASSERT_EQ(menu->activeArt, row[0]);
    // Eight presses from x 0 end at x 5, so the extra presses past the last linked cell in the row
    // move nothing.
    for (int n = 0; n < 8; ++n) press(KeyCodes::Right);
    EXPECT_EQ(menu->activeArt, row[5]) << "cell x 6 is drawn but not reached";
    EXPECT_EQ(menu->cursor->x, row[5]->hitbox->rect->x);
    EXPECT_EQ(menu->cursor->y, row[5]->hitbox->rect->y);
    EXPECT_TRUE(menu->cursor->visible);
}

TEST_F(ArtefactsMenuTest, FirstOpeningSelectsCellZeroZeroAndLaterOnesTheLastSelection) {
    // Second is added before Corner, so the first opening picks cell (0, 0) by position, not by
    // insertion order.
    auto second = addArt("Second", 1, 0);
    auto corner = addArt("Corner", 0, 0);
    build();
    enter(menu);
    EXPECT_EQ(menu->activeArt, corner);
    EXPECT_EQ(controller->hover, corner->hitbox.get());
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_TRUE(sounds.empty()) << "opening selects without a click";

    press(KeyCodes::Right);
    ASSERT_EQ(menu->activeArt, second);
    leave();
    enter(menu);
    EXPECT_EQ(menu->activeArt, second);
    EXPECT_EQ(controller->hover, second->hitbox.get());
}

TEST_F(ArtefactsMenuTest, WithoutACellZeroZeroTheFirstReachableCellIsSelected) {
    // Far lies outside the shelf and Hidden is not linked, so Reachable at (2, 1) is the first
    // cell that can be selected.
    addArt("Far", 7, 0);
    addArt("Hidden", 1, 0, false, true);
    auto reachable = addArt("Reachable", 2, 1);
    build();
    enter(menu);
    EXPECT_EQ(menu->activeArt, reachable);
    EXPECT_EQ(controller->hover, reachable->hitbox.get());
}

TEST_F(ArtefactsMenuTest, AnEmptyShelfOpensWithoutSelectionOrCursor) {
    build();
    enter(menu);
    // One step runs on the empty shelf with nothing selected.
    step();
    EXPECT_EQ(menu->activeArt, nullptr);
    EXPECT_FALSE(menu->cursor->visible);
}

TEST_F(ArtefactsMenuTest, SelectingShowsThePreviewAndThePictureAndMovesTheCursor) {
    auto first = addArt("First", 0, 0, true);
    auto missing = addArt("Missing", 1, 0, false);
    auto bare = addArt("Bare", 2, 0, false, false, false);
    build();
    enter(menu);
    EXPECT_TRUE(first->preview->visible);
    EXPECT_FALSE(missing->preview->visible);

    // The shadow is hidden on purpose, to show that selecting Missing makes it visible again.
    missing->shadow->visible = false;
    menu->moveCursor(missing, false);
    EXPECT_FALSE(first->preview->visible);
    EXPECT_TRUE(missing->preview->visible) << "also for an artefact not obtained";
    EXPECT_TRUE(missing->shadow->visible);
    // The cursor takes the hitbox x of cell (1, 0): 30 * (1 + 3) = 120.
    EXPECT_EQ(menu->cursor->x, 120);

    // Bare has no preview. Selecting it still hides the previous preview and makes it the active
    // artefact.
    menu->moveCursor(bare, false);
    EXPECT_FALSE(missing->preview->visible);
    EXPECT_EQ(menu->activeArt, bare);

    menu->hideCursor();
    EXPECT_FALSE(menu->cursor->visible);
    menu->moveCursor(first, false);
    EXPECT_TRUE(menu->cursor->visible);
}

TEST_F(ArtefactsMenuTest, TheClickPlaysOnlyWhenSoundIsOnNotMutedOnceAndAsked) {
    auto art = addArt("Art", 0, 0);
    build();
    struct Case {
        bool clicksound, noSoundOnce, sound, plays;
    };
    // Only the first case plays a click. Turning clicksound off, setting noSoundOnce, or passing
    // sound = false each silences it.
    for (const Case& c : {Case{true, false, true, true}, Case{false, false, true, false},
                          Case{true, true, true, false}, Case{true, false, false, false}}) {
        sounds.clear();
        gui::GuiController::clicksound = c.clicksound;
        gui::GuiController::noSoundOnce = c.noSoundOnce;
        menu->moveCursor(art, c.sound);
        EXPECT_EQ(sounds.size(), c.plays ? 1u : 0u)
            << c.clicksound << " " << c.noSoundOnce << " " << c.sound;
    }
}

TEST_F(ArtefactsMenuTest, MovesRightAfterOpeningAreSilentUntilTheControllerUnmutes) {
    addArt("A", 0, 0);
    addArt("B", 1, 0);
    addArt("C", 2, 0);
    build();
    enter(menu);
    // Opening sets noSoundOnce, so the first Right press is silent even with clicksound on.
    EXPECT_TRUE(gui::GuiController::noSoundOnce);
    gui::GuiController::clicksound = true;
    sounds.clear();
    press(KeyCodes::Right);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 0);
    gui::GuiController::noSoundOnce = false;
    press(KeyCodes::Right);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 1);
}

TEST_F(ArtefactsMenuTest, CountersShowCoinsAndCrystalsInTheirDigitSets) {
    EXPECT_EQ(ArtefactsMenu::coinText(12), "cx12");
    // Crystal digits are written as the character 33 + digit: 305 gives 36, 33 and 38, and 0 gives
    // 33.
    EXPECT_EQ(ArtefactsMenu::crystalText(305), std::string("CX") + char(36) + char(33) + char(38));
    EXPECT_EQ(ArtefactsMenu::crystalText(0), std::string("CX") + char(33));

    // The inventory is set before the menu is built, so the counters read 12 and 305 at the
    // opening.
    Progress::inventory = std::make_shared<utils::InventoryManager>();
    Progress::inventory->coins = 12;
    Progress::inventory->crystalls = 305;
    build();
    enter(menu);
    EXPECT_EQ(menu->coinDisplay->textRaw, "cx12");
    EXPECT_EQ(menu->crystallDisplay->textRaw, std::string("CX") + char(36) + char(33) + char(38));
}

}  // namespace
