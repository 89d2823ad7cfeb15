/*
 * Builds and runs the settings screen. The constructor lays out the rows with makeButton and
 * makeToggleButton and wires each one to an on... handler. Each handler writes its setting into
 * the class that owns it (SoundUtil, Hint, Scroll, SettingsRecord) and calls
 * SettingsRecord::changed. begin refreshes every widget from those settings and gathers the
 * selectables for focus, update turns left and right on three rows into value steps, and end
 * clears the focus and queues a save. The zoom handlers share zoomLevel, where 0 means automatic,
 * with zoomText, which the zoom row reads through its "<Z>" marker.
 */
#include "game/scenes/OptionsMenu.hpp"

#include <algorithm>
#include <optional>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/GuiUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(scenes::OptionsMenu, "scenes.OptionsMenu", scenes::MenuScene) {
    using T = scenes::OptionsMenu;
    using platform::core::Value;
    // Scripts can read and write the two settings through these getters and setters. The screen
    // instance below has only a getter, so scripts cannot replace it.
    c.staticField("zoomLevel", [] { return T::zoomLevel; }, [](const Value& v) { T::zoomLevel = v.toInt(); });
    c.staticField("minimalUI", [] { return T::minimalUI; }, [](const Value& v) { T::minimalUI = v.toBool(); });
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    // The record's operations are SettingsRecord's; by name they are the settings screen's.
    c.staticMethod("save", [](const platform::core::Arguments& a) {
        // Only the first argument, the record, is used, and the call returns an empty Value.
        scenes::SettingsRecord::save(a[0]);
        return Value();
    });
    c.staticMethod("loadSettings", [](const platform::core::Arguments& a) {
        scenes::SettingsRecord::loadSettings(a[0]);
        return Value();
    });
    c.staticMethod("defaultSettings", &scenes::SettingsRecord::defaultSettings);
    c.staticMethod("updateMapping", &scenes::SettingsRecord::updateMapping);
    c.method("updateZoom", &T::updateZoom);
    c.method("onControlsClick", &T::onControlsClick);
    c.method("onLocaleClick", &T::onLocaleClick);
    c.method("onFacebookClick", &T::onFacebookClick);
    c.method("onTwitterClick", &T::onTwitterClick);
}

namespace scenes {

using gui::GuiController;
using gui::components::ComposedButton;
using gui::components::ComposedToggleButton;
using platform::core::Value;
using platform::engine::EngineGlobals;
using utils::SoundUtil;

namespace {

// Makes a row label in the "hooge" font, of the given width and 10 high, that follows the locale
// key. Only the hover copy gets the highlight colour.
std::shared_ptr<render::BlitText> rowText(const std::string& key, int width, render::Align align, bool hover) {
    auto text = std::make_shared<render::BlitText>("hooge", width, 10);
    text->align = align;
    if (hover) text->set_color(0xFBC52A);
    text->listenLocale(key);
    return text;
}

}  // namespace

OptionsMenu::OptionsMenu() {
    addGraphic(gui::PictureFallback::stamp("assets/gui/back.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();

    // Left-column rows sit at x 10 and are 106 wide; right-column rows sit at x 120 and are 110
    // wide. Rows are 16 apart, starting at y 45, and each volume bar sits beside its row at x 120.
    sfxButton = makeButton("#SETTINGS_SFX", 10, 45, 106);
    sfxButton->onClick = [this] { onVolumeClick(); };
    // Turning linkHorizontal off is what leaves left and right free for update to use as value
    // steps on this row.
    sfxButton->button->linkHorizontal = false;
    sfxBar = add(std::make_shared<gui::components::VolumeBar>(false, 120, 45, 1.0,
                                                              [this](double v) { onSFXChange(v); }));
    musicButton = makeButton("#SETTINGS_MUSIC", 10, 61, 106);
    musicButton->onClick = [this] { onMusicClick(); };
    musicButton->button->linkHorizontal = false;
    musicBar = add(std::make_shared<gui::components::VolumeBar>(true, 120, 61, 1.0,
                                                                [this](double v) { onMusicChange(v); }));
    captions = makeToggleButton("#SETTINGS_CAPTIONS", 10, 77, 106);
    // The toggle is set before its handler is added, so building the screen marks no setting as
    // changed. begin sets the real state later.
    captions->set_toggled(true);
    captions->onToggle.add([this](bool on) { onCaptionsToggle(on); });
    hints = makeToggleButton("#SETTINGS_HINTS", 10, 93, 106);
    hints->set_toggled(true);
    hints->onToggle.add([this](bool on) { onHintsToggle(on); });
    fullscreen = makeToggleButton("#SETTINGS_FULLSCREEN", 10, 109, 106);
    fullscreen->onToggle.add([this](bool on) { onFullscreenClick(on); });
    minimalGui = makeToggleButton("#SETTINGS_MINIMAL_GUI", 10, 125, 106);
    minimalGui->set_toggled(minimalUI);
    minimalGui->onToggle.add([this](bool on) { onMinimalGuiToggle(on); });
    auto controls = makeButton("#SETTINGS_CONTROLS", 120, 77, 110);
    controls->onClick = [this] { onControlsClick(); };
    auto language = makeButton("#SETTINGS_LOCALE", 120, 93, 110);
    language->onClick = [this] { onLocaleClick(); };
    // A click on the zoom row lowers the zoom left of the row's middle and raises it right of it:
    // an arrow at each end shows which half does which.
    auto lower = gui::PictureFallback::stamp("assets/gui/hints/left.png", 0, 0);
    auto raise = gui::PictureFallback::stamp("assets/gui/hints/right.png", 0, 0);
    // Puts the right arrow flush with the end of the 110-wide row, while the left arrow stays at x
    // 0.
    raise->x = 110 - raise->width;
    zoom = makeButton("#SETTINGS_ZOOM", 120, 109, 110, render::Align::Center, {lower, raise});
    zoom->onClick = [this] { onZoomClick(); };
    zoom->button->linkHorizontal = false;
    // makeButton puts the label first in each state set, ahead of the arrows, so element 0 is the
    // text. If it were not, the casts would give null, and the loops below skip null texts.
    zoomIdle_ = std::dynamic_pointer_cast<render::BlitText>(zoom->states["idle"][0]);
    zoomHover_ = std::dynamic_pointer_cast<render::BlitText>(zoom->states["hover"][0]);
    // The zoom row's "<Z>" marker is asked for at every reading, so the label follows the zoom and,
    // after a language change, reads "#ZOOM_AUTO" in the new language.
    const Value zoomLabel(std::make_shared<platform::core::Function>(
        [](std::span<const Value>) { return Value(zoomText()); }, platform::core::CallbackKey::unique(), "getZoomLevel"));
    for (auto* text : {zoomIdle_.get(), zoomHover_.get()})
        if (text) text->localeReplace->set("<Z>", zoomLabel);
    // Draws the first label. The marker's value is read only when the texts update their locale.
    updateZoom();
    auto first = add(std::make_shared<gui::shared::Button>("assets/gui/options/facebook", 155, 123,
                                                           [this] { onFacebookClick(); }, -1, -1));
    auto second = add(std::make_shared<gui::shared::Button>("assets/gui/options/twitter", 184, 123,
                                                            [this] { onTwitterClick(); }, -1, -1));
    auto back = utils::GuiUtil::backButton(this);

    buttons = {sfxButton->button, musicButton->button, captions->button, hints->button,   controls->button,
               fullscreen->button, minimalGui->button, zoom->button,     language->button, sfxBar->button,
               musicBar->button,  first->button,      second->button,   back->button};
    // onSFXChange plays this sample as a preview of the new effects volume.
    sfxSample = Util::sfx("door_open");
}

OptionsMenu::~OptionsMenu() = default;

std::shared_ptr<ComposedButton> OptionsMenu::makeButton(const std::string& text, int x, int y, int width,
                                                        render::Align align, const ComposedButton::Set& marks) {
    // The marks follow the text in both sets, so the text stays element 0. The hit rectangle is
    // the row's own x, y and width, 10 high.
    ComposedButton::Set idle{rowText(text, width, align, false)};
    ComposedButton::Set hover{rowText(text, width, align, true)};
    idle.insert(idle.end(), marks.begin(), marks.end());
    hover.insert(hover.end(), marks.begin(), marks.end());
    auto row = std::make_shared<ComposedButton>(
        idle, hover, std::nullopt,
        platform::display::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), 10});
    row->pressedOffset = 1;
    addGraphic(row, 0, x, y);
    return row;
}

std::shared_ptr<ComposedToggleButton> OptionsMenu::makeToggleButton(const std::string& text, int x, int y,
                                                                    int width) {
    auto idle = rowText(text, width, render::Align::Center, false);
    auto hover = rowText(text, width, render::Align::Center, true);
    // The switch picture sits 6 pixels in from the row's right end. Unchecked states pair the text
    // with the off picture and checked states with the on picture; the hover text differs only in
    // colour.
    auto off = gui::PictureFallback::stamp("assets/gui/options/toggle_off.png", width - 6, 0);
    auto on = gui::PictureFallback::stamp("assets/gui/options/toggle_on.png", width - 6, 0);
    auto row = std::make_shared<ComposedToggleButton>(
        ComposedButton::Set{idle, off}, ComposedButton::Set{hover, off}, std::nullopt, ComposedButton::Set{idle, on},
        ComposedButton::Set{hover, on}, std::nullopt,
        platform::display::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), 10});
    row->pressedOffset = 1;
    addGraphic(row, 0, x, y);
    return row;
}

void OptionsMenu::load(const Value& record) {
    // Returns while the screen has not been made, or when it was made with Unbuilt and so has no
    // widgets.
    if (!i || !i->captions) return;
    i->captions->set_toggled(gui::shared::Hint::captionsEnabled);
    i->hints->set_toggled(modules::interactive::Scroll::showHints);
    i->sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
    i->musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
    // Full screen is read from the record rather than from the window.
    i->fullscreen->set_toggled(record.get("fullscreen").toBool());
    i->updateZoom();
}

void OptionsMenu::begin() {
    // Every widget is refreshed from the current settings, since they may have changed while the
    // screen was not shown.
    updateVolumeBars();
    fullscreen->set_toggled(Util::window && Util::window->fullscreen());
    captions->set_toggled(gui::shared::Hint::captionsEnabled);
    hints->set_toggled(modules::interactive::Scroll::showHints);
    minimalGui->set_toggled(minimalUI);
    // Selectables are gathered into GuiLinker::buttons between begin and end: first the rows in
    // the order of buttons, then those the tab bar adds.
    gui::GuiLinker::begin();
    for (auto& b : buttons)
        if (gui::GuiLinker::buttons) gui::GuiLinker::buttons->push_back(b);
    menuBar->inject(this);
    if (GuiController::i) GuiController::i->deselectable = false;
    gui::GuiLinker::end();
    if (GuiController::i) GuiController::i->select(sfxButton->button.get());
    // Here MenuScene::begin runs last, after the focus is set. It mutes the click sound and fades
    // the backdrop.
    MenuScene::begin();
}

void OptionsMenu::end() {
    // The focus is cleared before the scene ends. The save is queued without looking at
    // SettingsRecord's unsaved flag, so leaving the screen asks for a save even when nothing
    // changed.
    if (GuiController::i) GuiController::i->clear();
    platform::engine::EngineScene::end();
    Main::nextOnce(platform::core::Callback<>(&SaveManager::save));
}

void OptionsMenu::update() {
    // Only the hovered row matters. Controls::horizontalTimeout gives 0 when no step is due, and
    // otherwise its sign picks the direction.
    const gui::ISelectable* hover = GuiController::i ? GuiController::i->hover : nullptr;
    if (hover && hover == sfxButton->button.get()) {
        const int d = Controls::horizontalTimeout();
        if (d != 0) {
            // Steps are 0.1, clamped to 0..1: 0.95 raised gives 1.0, and 0.05 lowered gives 0.0.
            // onSFXChange then unmutes the effects and applies the value.
            sfxBar->setValue(d > 0 ? std::min(sfxBar->value + 0.1, 1.0) : std::max(sfxBar->value - 0.1, 0.0));
            onSFXChange(sfxBar->value);
        }
    } else if (hover && hover == musicButton->button.get()) {
        const int d = Controls::horizontalTimeout();
        if (d != 0) {
            musicBar->setValue(d > 0 ? std::min(musicBar->value + 0.1, 1.0) : std::max(musicBar->value - 0.1, 0.0));
            onMusicChange(musicBar->value);
        }
    } else if (hover && hover == zoom->button.get()) {
        const int d = Controls::horizontalTimeout();
        if (d != 0) {
            if (d > 0)
                increaseZoom();
            else
                decreaseZoom();
            // The click plays even when the zoom is already at its limit and nothing changed.
            SoundUtil::playSfx("click");
        }
    }
    MenuScene::update();
}

// Any change to the effects volume unmutes it. The preview starts only when it is not already
// playing, so repeated steps do not restart it.
void OptionsMenu::onSFXChange(double value) {
    SoundUtil::sfx = value;
    SoundUtil::sfxMuted = false;
    if (sfxSample && !sfxSample->get_playing()) sfxSample->play();
    platform::engine::EngineSound::setVolume("sfx", value);
    SettingsRecord::changed();
}

// Works like onSFXChange, but without a preview sound.
void OptionsMenu::onMusicChange(double value) {
    SoundUtil::music = value;
    SoundUtil::musicMuted = false;
    platform::engine::EngineSound::setVolume("music", value);
    SettingsRecord::changed();
}

// SoundUtil::muteSfx decides the new mute state. The bar then shows 0 while muted and the kept
// volume otherwise, so unmuting brings back the old level.
void OptionsMenu::onVolumeClick() {
    SoundUtil::muteSfx();
    sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
    SettingsRecord::changed();
}

void OptionsMenu::onMusicClick() {
    SoundUtil::muteMusic();
    musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
    SettingsRecord::changed();
}

void OptionsMenu::updateVolumeBars() {
    musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
    sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
}

void OptionsMenu::onCaptionsToggle(bool on) {
    gui::shared::Hint::captionsEnabled = on;
    SettingsRecord::changed();
}

void OptionsMenu::onHintsToggle(bool on) {
    modules::interactive::Scroll::showHints = on;
    SettingsRecord::changed();
}

void OptionsMenu::onMinimalGuiToggle(bool on) {
    minimalUI = on;
    // The HUD changes at once.
    if (GameScene::i && GameScene::i->gui) GameScene::i->gui->updateUIState();
    SettingsRecord::changed();
}

// When leaving full screen, the window zoom is taken from the current scale one frame later,
// through Main::next.
void OptionsMenu::onFullscreenClick(bool on) {
    Util::setFullscreen(on);
    if (!on) Main::next([this] { checkFullscreenZoom(); });
    SettingsRecord::changed();
}

void OptionsMenu::checkFullscreenZoom() { setWindowZoom(currentScale()); }

// The screen's horizontal scale, cut to a whole number.
int OptionsMenu::currentScale() { return static_cast<int>(EngineGlobals::screen().scaleX); }

// Without Main::window the limit is the present scale, so increaseZoom cannot go above it.
int OptionsMenu::maxZoom() { return Main::window ? Main::displayZoom() : currentScale(); }

// Marks the settings as changed even when there is no Main instance to apply the zoom to.
void OptionsMenu::setWindowZoom(int level) {
    if (Main::instance) Main::instance->setZoomLevel(level);
    SettingsRecord::changed();
}

std::string OptionsMenu::getZoomLevel() const { return zoomText(); }

// At zoom 0, before any language is loaded, the key "#ZOOM_AUTO" itself is used, and its "<AZ>" is
// replaced by the scale: at scale 3 it carries "3". A fixed zoom of 4 gives just "4".
std::string OptionsMenu::zoomText() {
    if (zoomLevel == 0) {
        const std::string text = LocaleImpl::tongue ? LocaleImpl::get("#ZOOM_AUTO", "data") : "#ZOOM_AUTO";
        return platform::core::TextTools::replace(text, "<AZ>", std::to_string(currentScale()));
    }
    return std::to_string(zoomLevel);
}

// An automatic zoom grows the window by one step but stays automatic. A fixed zoom rises by one,
// and reaching max switches back to automatic, which then matches the window. With max 3, a fixed
// 2 applies zoom 3 and zoomLevel becomes 0.
void OptionsMenu::increaseZoom() {
    const int cur = currentScale();
    const int max = maxZoom();
    if (zoomLevel == 0) {
        // The window grows by one step and the automatic zoom follows it.
        if (cur < max) {
            setWindowZoom(cur + 1);
            updateZoom();
        }
    } else if (zoomLevel < max) {
        ++zoomLevel;
        setWindowZoom(zoomLevel);
        if (zoomLevel == max) zoomLevel = 0;
        updateZoom();
    }
}

// From automatic, the zoom becomes fixed at one below the current scale (scale 3 gives 2), never
// below 1. A fixed zoom falls by one, down to 1 at the lowest.
void OptionsMenu::decreaseZoom() {
    if (zoomLevel == 0) {
        const int z = currentScale() - 1;
        if (z >= 1) {
            zoomLevel = z;
            setWindowZoom(z);
            updateZoom();
        }
    } else if (zoomLevel >= 2) {
        --zoomLevel;
        setWindowZoom(zoomLevel);
        updateZoom();
    }
}

// The texts re-read their locale strings, which asks the "<Z>" marker for zoomText again.
void OptionsMenu::updateZoom() {
    for (auto* text : {zoomIdle_.get(), zoomHover_.get()})
        if (text) text->updateLocale();
}

void OptionsMenu::onZoomClick() {
    // Only mouse clicks act here, so a confirm press without the mouse does nothing. The split at
    // x 175 is the middle of the row: 120 + 110 / 2.
    if (!GuiController::i || !GuiController::i->mouseMode) return;
    if (platform::engine::EngineInput::mouseX() < 175)
        decreaseZoom();
    else
        increaseZoom();
}

void OptionsMenu::onControlsClick() {
    // Switches only when both the engine and the controls screen exist.
    if (EngineGlobals::engine && Scenes::controls) EngineGlobals::engine->set_scene(Scenes::controls);
}

void OptionsMenu::onLocaleClick() {
    if (EngineGlobals::engine && Scenes::locales) EngineGlobals::engine->set_scene(Scenes::locales);
}

// Opens FIRST_LINK in a new browser window. The next handler does the same with SECOND_LINK.
void OptionsMenu::onFacebookClick() { platform::display::SystemServices::openURL(FIRST_LINK, "_blank"); }

void OptionsMenu::onTwitterClick() { platform::display::SystemServices::openURL(SECOND_LINK, "_blank"); }

}  // namespace scenes
