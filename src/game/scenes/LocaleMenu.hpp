#pragma once
// The language screen: one row per locale of the locale tables, each showing "#LANGUAGE_PATTERN"
// with the locale's flag, its language and region names in its own language and a selection mark
// on the locale now loaded. A click switches the language at once; the settings screen saves it
// when it is left (the program's end, when the window closes first). Flags come from
// "assets/locales/flags.txt", lines of
// "code:kind:arg[:chars]" ("image" -> an inline picture, "font" -> characters of an icon font,
// any other kind shown as text; a later line of the same code wins).

#include <memory>
#include <string>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace scenes {

class LocaleMenu : public MenuScene {
    PM_CLASS(LocaleMenu)
public:
    /// The layer of the screen's background picture, below the rows and the tab bar.
    static constexpr int BACKGROUND_LAYER = 100;
    static constexpr const char* FLAGS_PATH = "assets/locales/flags.txt";

    /// Reads the flags file and makes a row for every locale; the boot step registers the
    /// instance as Scenes::locales.
    LocaleMenu();
    ~LocaleMenu() override;

    void begin() override;
    void end() override;

    /// The flag markup of every line of a flags file, by locale code.
    static std::shared_ptr<platform::core::TextKeyMap> parseFlags(const std::string& text);

    /// The next row (y = 68 + 15 per row made before it) for the locale.
    void addLanguage(const std::string& locale);
    std::string updateFlag(const std::string& locale) const;
    std::string updateWorld(const std::string& locale) const;
    std::string updateRegion(const std::string& locale) const;
    std::string updateSelection(const std::string& locale) const;
    /// Switches the language to the locale and marks the settings changed.
    void changeLang(const std::string& locale);

    std::shared_ptr<gui::MenuBar> menuBar;
    std::vector<std::shared_ptr<gui::components::ComposedButton>> buttons;
    std::shared_ptr<platform::core::TextKeyMap> flagIcons;

private:
    struct Row {
        std::string locale;
        std::shared_ptr<render::BlitText> idle;
        std::shared_ptr<render::BlitText> hover;
    };
    std::vector<Row> rows_;
    /// Fills a row's markers with the current values and lays both texts out again.
    void refresh(Row& row);
    void refreshAll();
};

}  // namespace scenes
