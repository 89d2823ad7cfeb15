/*
 * Builds the pause screen's rows and handles their clicks. makeButton stacks each row below the
 * last one and records its hover text. That text is drawn as a rainbow instead of following the
 * locale, so recolour, registered on LocaleImpl::onLocaleChange for the screen's lifetime, redraws
 * these texts after a language change. begin decides the outro row's state from Progress::memo,
 * links only the enabled rows and the tab bar for focus, and focuses the continue row.
 */
#include "game/gui/NewGameConfirmation.hpp"
#include "game/scenes/PauseMenu.hpp"

#include <algorithm>

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(scenes::PauseMenu, "scenes.PauseMenu", scenes::MenuScene) {
    using T = scenes::PauseMenu;
    c.method("onNewGameClick", &T::onNewGameClick);
    c.method("onContinueClick", &T::onContinueClick);
    c.method("onIntroClick", &T::onIntroClick);
    c.method("onOutroClick", &T::onOutroClick);
    c.method("onCreditsClick", &T::onCreditsClick);
    c.method("onExitClick", &T::onExitClick);
}

namespace scenes {

using gui::components::ComposedButton;
using platform::engine::EngineGlobals;

namespace {

// Makes a centred label in the "main" font, 235 wide and 10 high, tinted by the three channels. An
// empty key gives a text that follows no locale key, which is how the hover copies are made.
std::shared_ptr<render::BlitText> rowText(const std::string& key, double r, double g, double b) {
    auto text = std::make_shared<render::BlitText>("main", 235, 10);
    text->align = render::Align::Center;
    text->red = r;
    text->green = g;
    text->blue = b;
    if (!key.empty()) text->listenLocale(key);
    return text;
}

}  // namespace

PauseMenu::PauseMenu() {
    addGraphic(gui::PictureFallback::stamp("assets/gui/pause_back.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();
    makeButton("#START_NEW_GAME", [this] { onNewGameClick(); });
    continueBtn = makeButton("#START_CONTINUE", [this] { onContinueClick(); });
    makeButton("#PAUSE_INTRO", [this] { onIntroClick(); });
    outro = makeButton("#PAUSE_OUTRO", [this] { onOutroClick(); });
    makeButton("#START_CREDITS", [this] { onCreditsClick(); });
    makeButton("#START_EXIT", [this] { onExitClick(); });
    LocaleImpl::onLocaleChange.add(platform::core::Callback<>::bind(this, &PauseMenu::recolour));
}

PauseMenu::~PauseMenu() {
    LocaleImpl::onLocaleChange.remove(platform::core::Callback<>::bind(this, &PauseMenu::recolour));
}

std::shared_ptr<ComposedButton> PauseMenu::makeButton(const std::string& text, Handler handler) {
    // Rows are 15 apart: the first at y 44, the sixth at y 119.
    const int y = 44 + 15 * static_cast<int>(buttons.size());
    auto idle = rowText(text, 0.2784313725490196, 0.5176470588235295, 0.27058823529411763);
    // The hover text gets its letters from updateRainbow, and it is kept with its key so recolour
    // can redo it.
    auto hover = rowText("", 1, 1, 1);
    updateRainbow(*hover, text);
    hoverTexts_.push_back({hover, text});
    auto disabled = rowText(text, 0.10980392156862745, 0.21568627450980393, 0.3058823529411765);
    auto line = gui::PictureFallback::stamp("assets/gui/selection_line.png");

    // On hover the selection line is drawn with the rainbow text. The hit area spans the full
    // screen width from x 0 and is 12 high, while the graphics sit at x 10. The last set is shown
    // while the row is disabled.
    auto row = std::make_shared<ComposedButton>(ComposedButton::Set{idle}, ComposedButton::Set{line, hover},
                                                std::nullopt,
                                                platform::display::Rect{0, static_cast<double>(y),
                                                                        static_cast<double>(EngineGlobals::width), 12},
                                                ComposedButton::Set{disabled});
    row->onClick = std::move(handler);
    row->pressedOffset = 1;
    addGraphic(row, 0, 10, y);
    buttons.push_back(row);
    return row;
}

void PauseMenu::updateRainbow(render::BlitText& txt, const std::string& text) {
    // Without a loaded language, the key itself is drawn.
    const std::string localised = LocaleImpl::tongue ? LocaleImpl::get(text, "data") : text;
    gui::shared::RainbowText::makeRainbow(localised, txt);
    txt.background = 0;
}

void PauseMenu::recolour() {
    // Each hover text is rebuilt from its own key in the language now shown.
    for (auto& [text, key] : hoverTexts_) updateRainbow(*text, key);
}

void PauseMenu::begin() {
    // Unlike the settings screen, this screen runs MenuScene::begin first, before the focus is set
    // up.
    MenuScene::begin();
    gui::GuiLinker::begin();
    if (gui::GuiController::i) gui::GuiController::i->deselectable = false;
    const bool outroOpen = std::find(Progress::memo.begin(), Progress::memo.end(), "enable_outro") != Progress::memo.end();
    // Disabled rows are left out of the link list, so focus cannot reach the outro row until it
    // opens.
    outro->set_isDisabled(!outroOpen);
    for (auto& row : buttons)
        if (!row->get_isDisabled() && gui::GuiLinker::buttons) gui::GuiLinker::buttons->push_back(row->button);
    // The tab bar adds its own selectables and its back entry to the same list.
    menuBar->inject(this);
    menuBar->injectBack(this);
    gui::GuiLinker::end();
    if (gui::GuiController::i) gui::GuiController::i->select(continueBtn->button.get());
}

void PauseMenu::end() {
    // Clears the focus. Unlike the settings screen, no save is queued.
    if (gui::GuiController::i) gui::GuiController::i->clear();
    platform::engine::EngineScene::end();
}

void PauseMenu::onNewGameClick() {
    gui::NewGameConfirmation::show();
    // A confirmed reset from here has no menu of its own to close.
    if (gui::NewGameConfirmation::i) gui::NewGameConfirmation::i->resetClickHandler = nullptr;
}

void PauseMenu::onContinueClick() {
    // Returns to the in-game scene held in GameScene::i.
    if (EngineGlobals::engine) EngineGlobals::engine->set_scene(GameScene::i);
}

void PauseMenu::onIntroClick() {
    // Hands this screen to Scenes::intro as an EngineScene; the outro handler below does the same
    // with Scenes::outro.
    Scenes::intro(std::static_pointer_cast<platform::engine::EngineScene>(shared_from_this()));
}

void PauseMenu::onOutroClick() {
    Scenes::outro(std::static_pointer_cast<platform::engine::EngineScene>(shared_from_this()));
}

void PauseMenu::onCreditsClick() { Scenes::credits(); }

void PauseMenu::onExitClick() {
    PM_TRACE("pauseMenu exit");
    // Ends the program with status 0 straight from the click.
    platform::display::SystemServices::exit(0);
}

}  // namespace scenes
