// The closing screen of an ending, on an entity inside the cutscene player that shows the ending
// room: the wait, the fade, the typing by whole characters with its line breaks, the banner in
// and out, and the blinking prompt that continues the cutscene once, by key or by click; input
// before the prompt and the banner's removal with the entity.
#include <gtest/gtest.h>

#include "game/modules/visuals/EndingModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/introScenes/TextCutscene.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using modules::visuals::EndingModule;
using platform::engine::KeyCodes;

class EndingModuleTest : public cutscenetest::CutsceneFixture {
protected:
    /// The module on an entity added to a player showing the first of two long pages.
    std::shared_ptr<EndingModule> start(const modules::PropertyTable& properties) {
        load("@DELAY: 100 // #A // @DELAY: 100 // #B");
        play();
        entity = std::make_shared<objects::ModularEntity>();
        auto module = entity->request<EndingModule>();
        module->loadProperties(properties);
        player->add(entity);
        frame();
        return module;
    }
    std::string pageKey() const { return player->text->dialog->textRaw; }
    std::shared_ptr<objects::ModularEntity> entity;
};

TEST_F(EndingModuleTest, TypesTheTextThenTheBannerThenThePromptContinuesTheCutsceneOnce) {
    const auto m = start({{"gratz", "WELL DONE"}, {"fail", "ab\\Nc\xC3\xA9"}});
    EXPECT_EQ(m->gratz->textRaw, "WELL DONE");
    EXPECT_EQ(m->gratzShadow->textRaw, "WELL DONE");
    EXPECT_EQ(m->text, "ab\nc\xC3\xA9");
    EXPECT_EQ(m->done->get_scene(), player.get());
    EXPECT_FALSE(m->done->visible);
    run(2.9);
    EXPECT_EQ(m->gratz->alpha, 0) << "the first three seconds nothing shows";
    tap(KeyCodes::Space);
    run(0.5);
    EXPECT_GT(m->gratz->alpha, 0.8);
    EXPECT_EQ(m->gratzShadow->alpha, m->gratz->alpha);
    run(0.3);
    EXPECT_EQ(m->youFailed->textRaw, "ab\nc\xC3\xA9") << "whole characters, the pair a line break";
    EXPECT_EQ(m->youFailedShadow->textRaw, m->youFailed->textRaw);
    EXPECT_TRUE(m->done->visible);
    EXPECT_FALSE(m->guiActive);
    run(1.45);  // 0.4 s wait and 1 s slide in
    EXPECT_NEAR(m->done->get_x(), (256 - m->done->width) * 0.5, 0.5);
    tap(KeyCodes::Space);
    EXPECT_EQ(pageKey(), "#A") << "keys during the banner are ignored";
    run(5.0);  // 4 s stand, 1 s slide out
    EXPECT_TRUE(m->guiActive);
    EXPECT_EQ(gui::GuiController::i->layers.size(), 1u) << "the prompt is a modal layer";
    run(1.05);
    EXPECT_TRUE(m->skip->visible) << "the prompt shows about a second later";
    run(1.0);
    EXPECT_FALSE(m->skip->visible) << "and blinks";
    const double blinkClock = m->pause;
    platform::engine::EngineInput::keyDown(KeyCodes::X);
    frame();
    EXPECT_DOUBLE_EQ(m->pause, blinkClock + platform::engine::EngineGlobals::elapsed) << "the blink clock runs in that frame too";
    EXPECT_EQ(pageKey(), "#B") << "any key continues the cutscene";
    EXPECT_FALSE(m->guiActive);
    EXPECT_TRUE(gui::GuiController::i->layers.empty());
    run(0.5);  // the key stays held
    EXPECT_EQ(done, 0) << "a held key continues only once";
    platform::engine::EngineInput::keyUp(KeyCodes::X);
    frame();
}

TEST_F(EndingModuleTest, AnEmptyTextBringsTheBannerAndTheEntityTakesItAway) {
    const auto m = start({{"gratz", "G"}, {"fail", ""}});
    run(3.0 + 0.5);
    EXPECT_TRUE(m->done->visible);
    player->remove(entity);
    frame();
    EXPECT_EQ(m->done->get_scene(), nullptr);
    EXPECT_EQ(m->skip->get_scene(), nullptr);
}

// A missing "fail" types "null"; a missing "gratz" leaves the banner empty.
TEST_F(EndingModuleTest, AMissingTextTypesNullAndAMissingBannerIsEmpty) {
    const auto m = start({});
    EXPECT_EQ(m->text, "null");
    EXPECT_EQ(m->gratz->textRaw, "");
    EXPECT_EQ(m->gratzShadow->textRaw, "");
}

}  // namespace
