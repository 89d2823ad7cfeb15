/*
 * Builds the language screen and keeps its rows in step with the loaded locale. The constructor
 * turns the flags file into flagIcons and adds one row per locale of LocaleImpl::tongue. Each row
 * is a ComposedButton of an idle and a hover text that share one marker map. refresh fills that
 * map from updateFlag, updateWorld, updateRegion and updateSelection. A click calls changeLang,
 * and the onLocaleChange listener refreshAll refills every row and lays its texts out again.
 */
#include "game/scenes/LocaleMenu.hpp"

#include "game/LocaleImpl.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/locale/LocaleTables.hpp"

PM_REGISTER_CLASS(scenes::LocaleMenu, "scenes.LocaleMenu", scenes::MenuScene) {
    using T = scenes::LocaleMenu;
    c.method("changeLang", &T::changeLang);
}

namespace scenes {

using gui::components::ComposedButton;
using platform::core::TextTools;

LocaleMenu::LocaleMenu() {
    addGraphic(gui::PictureFallback::stamp("assets/gui/back.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();
    flagIcons = parseFlags(platform::display::AssetAccess::instance().getText(FLAGS_PATH));
    // Without locale tables the screen has no rows, and begin then focuses nothing.
    if (LocaleImpl::tongue)
        for (const std::string& locale : LocaleImpl::tongue->locales()) addLanguage(locale);
    // After the rows' own bindings: the markers are filled anew, then the texts re-read.
    LocaleImpl::onLocaleChange.add(platform::core::Callback<>::bind(this, &LocaleMenu::refreshAll));
}

LocaleMenu::~LocaleMenu() {
    LocaleImpl::onLocaleChange.remove(platform::core::Callback<>::bind(this, &LocaleMenu::refreshAll));
}

std::shared_ptr<platform::core::TextKeyMap> LocaleMenu::parseFlags(const std::string& text) {
    auto flags = std::make_shared<platform::core::TextKeyMap>();
    // For example, "de:image:flags/de" gives "[img=flags/de]", "ja:font:icons:J" gives
    // "[font=icons]J[/font]" and "xx:text" gives "text". A colon inside an argument splits it into
    // another field.
    for (const std::string& line : TextTools::split(text, "\n")) {
        const std::vector<std::string> fields = TextTools::split(line, ":");
        // A line without a kind (an empty line among them) names no flag.
        if (fields.size() < 2) continue;
        const std::string code = TextTools::trim(fields[0]);
        const std::string kind = TextTools::trim(fields[1]);
        const std::string arg = fields.size() > 2 ? TextTools::trim(fields[2]) : std::string();
        std::string markup;
        if (kind == "image")
            markup = "[img=" + arg + "]";
        else if (kind == "font")
            markup = "[font=" + arg + "]" + (fields.size() > 3 ? TextTools::trim(fields[3]) : std::string()) + "[/font]";
        else
            markup = kind;
        flags->set(code, platform::core::Value(markup));
    }
    return flags;
}

void LocaleMenu::addLanguage(const std::string& locale) {
    // Rows lie 15 apart starting at 68, so the third row, with two made before it, sits at y 98.
    const int y = 68 + 15 * static_cast<int>(buttons.size());
    const int width = static_cast<int>(platform::engine::EngineGlobals::width);
    auto idle = std::make_shared<render::BlitText>("hooge", width, 10);
    idle->align = render::Align::Center;
    auto hover = std::make_shared<render::BlitText>("hooge", width, 10);
    hover->align = render::Align::Center;
    hover->red = 0.984313725490196;
    hover->green = 0.7725490196078432;
    hover->blue = 0.16470588235294117;
    // Both texts use idle's marker map, so refresh fills one map for the pair.
    hover->localeReplace = idle->localeReplace;
    rows_.push_back({locale, idle, hover});
    // The markers are filled before the texts take the pattern, so their first layout already
    // holds the row's values.
    refresh(rows_.back());
    idle->listenLocale("#LANGUAGE_PATTERN");
    hover->listenLocale("#LANGUAGE_PATTERN");

    // The button's area spans the full width and is 10 high, at the row's y.
    auto row = std::make_shared<ComposedButton>(ComposedButton::Set{idle}, ComposedButton::Set{hover}, std::nullopt,
                                                platform::display::Rect{0, static_cast<double>(y),
                                                                        static_cast<double>(width), 10});
    row->pressedOffset = 1;
    // The locale is captured by value, so each row keeps its own code.
    row->onClick = [this, locale] { changeLang(locale); };
    addGraphic(row, 0, 0, y);
    buttons.push_back(row);
}

std::string LocaleMenu::updateFlag(const std::string& locale) const {
    // A locale with no flag line gets an empty flag.
    return flagIcons->has(locale) ? flagIcons->get(locale).toText() : std::string();
}

std::string LocaleMenu::updateWorld(const std::string& locale) const {
    return LocaleImpl::tongue ? LocaleImpl::tongue->getIndexString("$LANGUAGE_NATIVE", locale) : std::string();
}

std::string LocaleMenu::updateRegion(const std::string& locale) const {
    return LocaleImpl::tongue ? LocaleImpl::tongue->getIndexString("$REGION_NATIVE", locale) : std::string();
}

std::string LocaleMenu::updateSelection(const std::string& locale) const {
    // The selection mark goes only on the locale now loaded.
    return LocaleImpl::tongue && LocaleImpl::tongue->locale() == locale ? "[font=icons]S" : "";
}

void LocaleMenu::refresh(Row& row) {
    auto& replace = *row.idle->localeReplace;
    replace.set("<FLAG>", platform::core::Value(updateFlag(row.locale)));
    replace.set("<WORLD>", platform::core::Value(updateWorld(row.locale)));
    replace.set("<REGION>", platform::core::Value(updateRegion(row.locale)));
    replace.set("<SELECTION>", platform::core::Value(updateSelection(row.locale)));
}

void LocaleMenu::refreshAll() {
    for (Row& row : rows_) {
        refresh(row);
        row.idle->updateLocale();
        row.hover->updateLocale();
    }
}

void LocaleMenu::changeLang(const std::string& locale) {
    LocaleImpl::change(locale);
    // Written when the settings screen ends, or when the program ends before that.
    SettingsRecord::changed();
}

void LocaleMenu::begin() {
    // Unlike the hints screen, this one runs MenuScene::begin before it gathers the focus set.
    MenuScene::begin();
    gui::GuiLinker::begin();
    if (gui::GuiController::i) gui::GuiController::i->deselectable = false;
    // The focus set holds the rows from top to bottom, then what the menu bar injects, with
    // OptionsMenu::i given for its back action.
    for (auto& row : buttons)
        if (gui::GuiLinker::buttons) gui::GuiLinker::buttons->push_back(row->button);
    menuBar->inject(this);
    menuBar->injectAltBack(this, OptionsMenu::i);
    gui::GuiLinker::end();
    // The first row takes the focus; with no rows, nothing is selected.
    if (gui::GuiController::i && !buttons.empty()) gui::GuiController::i->select(buttons.front()->button.get());
}

void LocaleMenu::end() {
    // Clears the focus controller, then ends as a plain EngineScene, without MenuScene::end.
    if (gui::GuiController::i) gui::GuiController::i->clear();
    platform::engine::EngineScene::end();
}

}  // namespace scenes
