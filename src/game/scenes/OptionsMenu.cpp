#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/gui/GameGui.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/utils/GuiUtil.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/locale/LocaleTables.hpp"

PM_REGISTER_CLASS(scenes::OptionsMenu, "scenes.OptionsMenu", scenes::MenuScene) {
    using T = scenes::OptionsMenu;
    using platform::core::Value;
    c.staticField("zoomLevel", [] { return T::zoomLevel; }, [](const Value& v) { T::zoomLevel = v.toInt(); });
    c.staticField("minimalUI", [] { return T::minimalUI; }, [](const Value& v) { T::minimalUI = v.toBool(); });
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.staticMethod("save", [](const platform::core::Arguments& a) {
        T::save(a[0]);
        return Value();
    });
    c.staticMethod("loadSettings", [](const platform::core::Arguments& a) {
        T::loadSettings(a[0]);
        return Value();
    });
    c.staticMethod("defaultSettings", &T::defaultSettings);
    c.staticMethod("updateMapping", &T::updateMapping);
    c.method("updateZoom", &T::updateZoom);
    c.method("onControlsClick", &T::onControlsClick);
    c.method("onLocaleClick", &T::onLocaleClick);
    c.method("onFacebookClick", &T::onFacebookClick);
    c.method("onTwitterClick", &T::onTwitterClick);
}

namespace scenes {

using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EngineInput;

namespace {

/// A number of the record: Int or Float as it is, Bool 0 or 1, anything else (missing) 0.
double numberOf(const Value& v) {
    if (v.isInt() || v.isFloat() || v.isBool()) return v.toFloat();
    return 0.0;
}

/// A saved volume: 0.0 to 1.0; a value outside (or not a number at all) keeps the default.
double volumeOf(const Value& v, const char* key) {
    const double volume = numberOf(v);
    if (volume >= 0.0 && volume <= 1.0) return volume;
    PM_TRACE(std::string("The saved setting \"") + key + "\" is out of range: the default volume is kept", v);
    return 1.0;
}

/// The largest zoom a saved record may ask for (256 x 160 at 64 is 16384 pixels wide); the
/// display may hold less, and then the zoom is held to what it holds.
constexpr int MAX_ZOOM = 64;

/// The saved zoom: a whole number from 0 (automatic) to MAX_ZOOM; anything else is automatic.
int zoomOf(const Value& v) {
    const double zoom = numberOf(v);
    if (zoom >= 0.0 && zoom < MAX_ZOOM + 1) return static_cast<int>(zoom);
    PM_TRACE("The saved setting \"zoomLevel\" is out of range: the zoom is automatic", v);
    return 0;
}

/// The key codes of a saved input group, or nothing when one of them is not a key.
std::optional<std::vector<int>> keysOf(const Value& list, const std::string& group) {
    if (!list.isArray()) return std::nullopt;
    std::vector<int> keys;
    for (std::size_t n = 0; n < list.size(); ++n) {
        const Value key = list[n];
        const double code = key.isInt() || key.isFloat() ? key.toFloat() : -1.0;
        if (!(code >= 1.0 && code < platform::engine::KeyCodes::maxCode + 1)) {
            PM_TRACE("The saved keys of \"" + group + "\" hold an invalid key code: the group keeps its keys", key);
            return std::nullopt;
        }
        keys.push_back(static_cast<int>(code));
    }
    return keys;
}

bool hasArgument(const char* name) { return std::find(Main::args.begin(), Main::args.end(), name) != Main::args.end(); }

constexpr const char* AGGREGATE_GROUP = "keyboardControls";

}  // namespace

bool OptionsMenu::captionsEnabled() { return gui::shared::Hint::captionsEnabled; }
void OptionsMenu::setCaptionsEnabled(bool on) { gui::shared::Hint::captionsEnabled = on; }
bool OptionsMenu::showHints() { return modules::interactive::Scroll::showHints; }
void OptionsMenu::setShowHints(bool on) { modules::interactive::Scroll::showHints = on; }

void OptionsMenu::boot() {
    minimalUI = true;
    zoomLevel = 0;
}

void OptionsMenu::save(const Value& record) {
    using utils::SoundUtil;
    record.set("sfxMute", Value(SoundUtil::sfxMuted));
    record.set("sfx", Value(SoundUtil::sfx));
    record.set("musicMute", Value(SoundUtil::musicMuted));
    record.set("music", Value(SoundUtil::music));
    record.set("captionsEnabled", Value(captionsEnabled()));
    record.set("showHints", Value(showHints()));
    record.set("zoomLevel", Value(zoomLevel));
    record.set("fullscreen", Value(Util::window && Util::window->fullscreen()));
    Value controls = Value::object();
    for (const auto& [group, keys] : EngineInput::groups()) {
        Value list = Value::array();
        for (const int key : keys) list.push(Value(key));
        controls.set(group, list);
    }
    record.set("controls", controls);
    record.set("minimalUI", Value(minimalUI));
    record.set("locale", Value(LocaleImpl::tongue ? LocaleImpl::tongue->locale() : LocaleImpl::prefferLanguage));
}

void OptionsMenu::loadSettings(const Value& record) {
    using utils::SoundUtil;
    SoundUtil::sfxMuted = record.get("sfxMute").toBool();
    SoundUtil::sfx = volumeOf(record.get("sfx"), "sfx");
    SoundUtil::musicMuted = record.get("musicMute").toBool();
    SoundUtil::music = volumeOf(record.get("music"), "music");
    setCaptionsEnabled(record.get("captionsEnabled").toBool());
    setShowHints(record.get("showHints").toBool());
    // The engine's sound state belongs to the main thread: from the boot worker the volumes are
    // handed over and set before the first frame after the boot step.
    const double sfxVolume = SoundUtil::sfxMuted ? 0.0 : SoundUtil::sfx;
    const double musicVolume = SoundUtil::musicMuted ? 0.0 : SoundUtil::music;
    auto setTypeVolumes = [sfxVolume, musicVolume] {
        platform::engine::EngineSound::setVolume("sfx", sfxVolume);
        platform::engine::EngineSound::setVolume("music", musicVolume);
    };
    if (platform::app::MainThread::isCurrent())
        setTypeVolumes();
    else
        platform::app::MainThread::post(setTypeVolumes);

    Util::setFullscreen((record.get("fullscreen").toBool() && !hasArgument("-windowed")) || hasArgument("-fullscreen"));

    zoomLevel = zoomOf(record.get("zoomLevel"));
    // The zoom is held to what the display shows whole; the display is known on the main thread.
    const auto applyZoom = [] {
        const int max = Main::window ? maxZoom() : zoomLevel;
        if (zoomLevel > max && max >= 1) {
            PM_TRACE("The saved zoom " + std::to_string(zoomLevel) + " does not fit the display: it is " + std::to_string(max));
            zoomLevel = max;
        }
        if (Main::instance) Main::instance->setZoomLevel(zoomLevel);
    };
    if (platform::app::MainThread::isCurrent())
        applyZoom();
    else
        platform::app::MainThread::post(applyZoom);

    const Value controls = record.get("controls");
    if (!controls.isObject()) {
        Boot::bootControls();
    } else {
        for (const std::string& group : FieldAccess::fields(controls)) {
            // The aggregate group is rebuilt from the others below, so that a key bound since
            // it was saved joins it.
            if (group == AGGREGATE_GROUP) continue;
            // A damaged entry keeps the group's current keys rather than unbinding it.
            if (auto keys = keysOf(controls.get(group), group)) EngineInput::define(group, std::move(*keys));
        }
        updateMapping();
    }

    minimalUI = record.get("minimalUI").toBool();
    if (record.has("locale") && record.get("locale").isText()) LocaleImpl::prefferLanguage = record.get("locale").asText();
}

void OptionsMenu::defaultSettings() { Util::setFullscreen(!hasArgument("-windowed")); }

void OptionsMenu::updateMapping() {
    std::vector<int> all;
    for (const auto& [group, keys] : EngineInput::groups())
        if (group != AGGREGATE_GROUP) all.insert(all.end(), keys.begin(), keys.end());
    EngineInput::define(AGGREGATE_GROUP, std::move(all));
}


// ---------------------------------------------------------------------------------------------
// The screen

using gui::GuiController;
using gui::components::ComposedButton;
using gui::components::ComposedToggleButton;
using platform::engine::EngineGlobals;
using utils::SoundUtil;

namespace {

std::shared_ptr<render::BlitText> rowText(const std::string& key, int width, render::Align align, bool hover) {
    auto text = std::make_shared<render::BlitText>("hooge", width, 10);
    text->align = align;
    if (hover) {
        text->red = 0.984313725490196;
        text->green = 0.7725490196078432;
        text->blue = 0.16470588235294117;
    }
    text->listenLocale(key);
    return text;
}

}  // namespace

OptionsMenu::OptionsMenu() {
    addGraphic(gui::MenuBar::picture("assets/gui/back.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();

    sfxButton = makeButton("#SETTINGS_SFX", 10, 45, 106);
    sfxButton->onClick = [this] { onVolumeClick(); };
    sfxButton->button->linkHorizontal = false;
    sfxBar = add(std::make_shared<gui::components::VolumeBar>(false, 120, 45, 1.0,
                                                              [this](double v) { onSFXChange(v); }));
    musicButton = makeButton("#SETTINGS_MUSIC", 10, 61, 106);
    musicButton->onClick = [this] { onMusicClick(); };
    musicButton->button->linkHorizontal = false;
    musicBar = add(std::make_shared<gui::components::VolumeBar>(true, 120, 61, 1.0,
                                                                [this](double v) { onMusicChange(v); }));
    captions = makeToggleButton("#SETTINGS_CAPTIONS", 10, 77, 106);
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
    zoom = makeButton("#SETTINGS_ZOOM", 120, 109, 110);
    zoom->onClick = [this] { onZoomClick(); };
    zoom->button->linkHorizontal = false;
    zoomIdle_ = std::dynamic_pointer_cast<render::BlitText>(zoom->states["idle"][0]);
    zoomHover_ = std::dynamic_pointer_cast<render::BlitText>(zoom->states["hover"][0]);
    updateZoom();
    auto first = add(std::make_shared<gui::shared::Button>("assets/gui/options/facebook", 155, 123,
                                                           [this] { onFacebookClick(); }, -1, -1));
    auto second = add(std::make_shared<gui::shared::Button>("assets/gui/options/twitter", 184, 123,
                                                            [this] { onTwitterClick(); }, -1, -1));
    auto back = utils::GuiUtil::backButton(this);

    buttons = {sfxButton->button, musicButton->button, captions->button, hints->button,   controls->button,
               fullscreen->button, minimalGui->button, zoom->button,     language->button, sfxBar->button,
               musicBar->button,  first->button,      second->button,   back->button};
    sfxSample = Util::sfx("door_open");
}

std::shared_ptr<ComposedButton> OptionsMenu::makeButton(const std::string& text, int x, int y, int width,
                                                        render::Align align) {
    auto row = std::make_shared<ComposedButton>(
        ComposedButton::Set{rowText(text, width, align, false)}, ComposedButton::Set{rowText(text, width, align, true)},
        std::nullopt, platform::display::Rect{static_cast<double>(x), static_cast<double>(y),
                                              static_cast<double>(width), 10});
    row->pressedOffset = 1;
    addGraphic(row, 0, x, y);
    return row;
}

std::shared_ptr<ComposedToggleButton> OptionsMenu::makeToggleButton(const std::string& text, int x, int y,
                                                                    int width) {
    auto idle = rowText(text, width, render::Align::Center, false);
    auto hover = rowText(text, width, render::Align::Center, true);
    auto off = gui::MenuBar::picture("assets/gui/options/toggle_off.png", width - 6, 0);
    auto on = gui::MenuBar::picture("assets/gui/options/toggle_on.png", width - 6, 0);
    auto row = std::make_shared<ComposedToggleButton>(
        ComposedButton::Set{idle, off}, ComposedButton::Set{hover, off}, std::nullopt, ComposedButton::Set{idle, on},
        ComposedButton::Set{hover, on}, std::nullopt,
        platform::display::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), 10});
    row->pressedOffset = 1;
    addGraphic(row, 0, x, y);
    return row;
}

void OptionsMenu::load(const Value& record) {
    if (!i || !i->captions) return;
    i->captions->set_toggled(captionsEnabled());
    i->hints->set_toggled(showHints());
    i->sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
    i->musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
    i->fullscreen->set_toggled(record.get("fullscreen").toBool());
    i->updateZoom();
}

void OptionsMenu::begin() {
    updateVolumeBars();
    fullscreen->set_toggled(Util::window && Util::window->fullscreen());
    captions->set_toggled(captionsEnabled());
    hints->set_toggled(showHints());
    minimalGui->set_toggled(minimalUI);
    gui::GuiLinker::begin();
    for (auto& b : buttons)
        if (gui::GuiLinker::buttons) gui::GuiLinker::buttons->push_back(b);
    menuBar->inject(this);
    if (GuiController::i) GuiController::i->deselectable = false;
    gui::GuiLinker::end();
    if (GuiController::i) GuiController::i->select(sfxButton->button.get());
    MenuScene::begin();
}

void OptionsMenu::end() {
    if (GuiController::i) GuiController::i->clear();
    platform::engine::EngineScene::end();
    Main::nextOnce(platform::core::Callback<>(&SaveManager::save));
}

void OptionsMenu::update() {
    const gui::ISelectable* hover = GuiController::i ? GuiController::i->hover : nullptr;
    if (hover && hover == sfxButton->button.get()) {
        const int d = Controls::horizontalTimeout();
        if (d != 0) {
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
            SoundUtil::playSfx("click");
        }
    }
    MenuScene::update();
}

void OptionsMenu::onSFXChange(double value) {
    SoundUtil::sfx = value;
    SoundUtil::sfxMuted = false;
    if (sfxSample && !sfxSample->get_playing()) sfxSample->play();
    platform::engine::EngineSound::setVolume("sfx", value);
}

void OptionsMenu::onMusicChange(double value) {
    SoundUtil::music = value;
    SoundUtil::musicMuted = false;
    platform::engine::EngineSound::setVolume("music", value);
}

void OptionsMenu::onVolumeClick() {
    SoundUtil::muteSfx();
    sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
}

void OptionsMenu::onMusicClick() {
    SoundUtil::muteMusic();
    musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
}

void OptionsMenu::updateVolumeBars() {
    musicBar->setValue(SoundUtil::musicMuted ? 0 : SoundUtil::music);
    sfxBar->setValue(SoundUtil::sfxMuted ? 0 : SoundUtil::sfx);
}

void OptionsMenu::onCaptionsToggle(bool on) { setCaptionsEnabled(on); }

void OptionsMenu::onHintsToggle(bool on) { setShowHints(on); }

void OptionsMenu::onMinimalGuiToggle(bool on) {
    minimalUI = on;
    // The HUD changes at once.
    if (GameScene::i && GameScene::i->gui) GameScene::i->gui->updateUIState();
}

void OptionsMenu::onFullscreenClick(bool on) {
    Util::setFullscreen(on);
    if (!on) Main::next([this] { checkFullscreenZoom(); });
}

void OptionsMenu::checkFullscreenZoom() { setWindowZoom(currentScale()); }

int OptionsMenu::currentScale() { return static_cast<int>(EngineGlobals::screen().scaleX); }

int OptionsMenu::maxZoom() {
    if (!Main::window) return currentScale();
    const platform::display::Rect bounds = Main::window->displayBounds();
    return static_cast<int>(std::floor(std::min(bounds.width / 256.0, bounds.height / 160.0)));
}

void OptionsMenu::setWindowZoom(int level) {
    if (Main::instance) Main::instance->setZoomLevel(level);
}

std::string OptionsMenu::getZoomLevel() const {
    if (zoomLevel == 0) {
        const std::string text = LocaleImpl::tongue ? LocaleImpl::get("#ZOOM_AUTO", "data") : "#ZOOM_AUTO";
        return platform::core::TextTools::replace(text, "<AZ>", std::to_string(currentScale()));
    }
    return std::to_string(zoomLevel);
}

void OptionsMenu::increaseZoom() {
    const int cur = currentScale();
    const int max = maxZoom();
    if (zoomLevel == 0) {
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

void OptionsMenu::updateZoom() {
    for (auto* text : {zoomIdle_.get(), zoomHover_.get()}) {
        if (!text) continue;
        text->localeReplace->set("<Z>", Value(getZoomLevel()));
        text->updateLocale();
    }
}

void OptionsMenu::onZoomClick() {
    if (!GuiController::i || !GuiController::i->mouseMode) return;
    if (platform::engine::EngineInput::mouseX() < 175)
        decreaseZoom();
    else
        increaseZoom();
}

void OptionsMenu::onControlsClick() {
    if (EngineGlobals::engine && Scenes::controls) EngineGlobals::engine->set_scene(Scenes::controls);
}

void OptionsMenu::onLocaleClick() {
    if (EngineGlobals::engine && Scenes::locales) EngineGlobals::engine->set_scene(Scenes::locales);
}

void OptionsMenu::onFacebookClick() { platform::display::SystemServices::openURL(FIRST_LINK, "_blank"); }

void OptionsMenu::onTwitterClick() { platform::display::SystemServices::openURL(SECOND_LINK, "_blank"); }

}  // namespace scenes
