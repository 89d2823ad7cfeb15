/*
 * Tests the language-choice screen in four ways: how the flag list is parsed into markup for each
 * locale code, the rows built from a two-locale index with each row's label pattern filled in, how
 * the selection mark moves and the pattern is re-read when a row is clicked, and when the chosen
 * locale is saved. The fixture first writes the locale index, the per-locale string tables and the
 * flag list into the asset store. It then initialises LocaleImpl and points BlitText's lookup
 * hooks at the current tongue, so button text follows locale changes. TearDown clears those
 * globals again in reverse order.
 */
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace {

TEST(LocaleFlagsTest, EachKindGivesItsMarkup) {
    // The input covers an image line, a line padded with spaces and ending in CRLF, a two-field
    // line, a blank line, a line with no separator and a code given twice, where the expected
    // markup shows the later line wins.
    auto flags = scenes::LocaleMenu::parseFlags(
        "en-US:image:assets/gui/flags/en-US.png\n"
        " ru-RU : font : icons : R \r\n"
        "zh-CN:CN\r\n"
        "\n"
        "broken\n"
        "de-DE:image:first.png\n"
        "de-DE:image:second.png");
    struct Case {
        const char* code;
        const char* markup;
    };
    for (const Case& c : {Case{"en-US", "[img=assets/gui/flags/en-US.png]"}, Case{"ru-RU", "[font=icons]R[/font]"},
                          Case{"zh-CN", "CN"}, Case{"de-DE", "[img=second.png]"}}) {
        // ASSERT rather than EXPECT, so get() is never reached for a code the parse left out.
        ASSERT_TRUE(flags->has(c.code)) << c.code;
        EXPECT_EQ(flags->get(c.code).toText(), c.markup) << c.code;
    }
    EXPECT_FALSE(flags->has("broken"));
    // Four keys: the blank and "broken" lines add none, and the repeated de-DE collapses into one.
    EXPECT_EQ(flags->keys().size(), 4u);
}

class LocaleMenuTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // en-US is the default. Each locale holds a label for both codes, and a row uses its own
        // locale's label for itself: the en-US row reads "aa"/"ab" from en-US, and the ru-RU row
        // reads "gg"/"ga" from ru-RU.
        assets->put("assets/locales/index.xml",
                    "<data><file id=\"data\" value=\"strings.tsv\"/>"
                    "<locale id=\"en-US\" is_default=\"true\">"
                    "<label id=\"en-US\" language=\"aa\" region=\"ab\"/><label id=\"ru-RU\" language=\"ba\" region=\"bb\"/>"
                    "</locale><locale id=\"ru-RU\">"
                    "<label id=\"en-US\" language=\"ga\" region=\"gb\"/><label id=\"ru-RU\" language=\"gg\" region=\"ga\"/>"
                    "</locale></data>");
        // The ru-RU pattern reorders the fields and leaves out <REGION>, so the click test can
        // tell which locale's pattern was used.
        assets->put("assets/locales/en-US/strings.tsv", "key\ten\n#LANGUAGE_PATTERN\t<FLAG>|<WORLD>|<REGION>|<SELECTION>\n");
        assets->put("assets/locales/ru-RU/strings.tsv", "key\tru\n#LANGUAGE_PATTERN\t<SELECTION>/<WORLD>/<FLAG>\n");
        // Only en-US gets a flag, so the ru-RU row's <FLAG> part stays empty.
        assets->put(scenes::LocaleMenu::FLAGS_PATH, "en-US:E\n");
        // Before any tongue is loaded, the lookup hands back the key itself, so text built early
        // is not lost.
        render::BlitText::localeLookup = [](const std::string& key,
                                            const std::string& context) -> std::optional<std::string> {
            if (!LocaleImpl::tongue) return key;
            return LocaleImpl::tongue->get(key, context, true);
        };
        render::BlitText::localeName = [] { return LocaleImpl::tongue ? LocaleImpl::tongue->locale() : std::string(); };
        render::BlitText::localeListen = [](platform::core::Callback<> l) { LocaleImpl::onLocaleChange.add(std::move(l)); };
        LocaleImpl::prefferLanguage = "en-US";
        LocaleImpl::init();
        // Built only after the assets and LocaleImpl::init are in place.
        menu = std::make_shared<scenes::LocaleMenu>();
        Scenes::locales = menu;
    }
    void TearDown() override {
        // The scene reference and the menu are dropped before the hooks and the tongue they read
        // are cleared.
        Scenes::locales = nullptr;
        menu.reset();
        render::BlitText::localeListen = nullptr;
        LocaleImpl::tongue = nullptr;
        MenuTest::TearDown();
    }
    std::string idleText(int row) const {
        // dynamic_cast on a reference throws std::bad_cast if the state's first graphic is not a
        // BlitText, so a wrong layout fails loudly.
        return dynamic_cast<render::BlitText&>(*menu->buttons[row]->states["idle"][0]).textRaw;
    }
    std::string hoverText(int row) const {
        return dynamic_cast<render::BlitText&>(*menu->buttons[row]->states["hover"][0]).textRaw;
    }
    std::shared_ptr<scenes::LocaleMenu> menu;
};

TEST_F(LocaleMenuTest, OneRowPerLocaleWithItsFlagNamesAndTheSelectionMark) {
    ASSERT_EQ(menu->buttons.size(), 2u);
    // Rows are 15 pixels apart: row 0 at y 68, row 1 at 68 + 15 = 83.
    EXPECT_EQ(menu->buttons[0]->button->rect->y, 68);
    EXPECT_EQ(menu->buttons[1]->button->rect->y, 83);
    EXPECT_EQ(menu->buttons[1]->button->rect->width, 256);
    // The en-US pattern filled for the current locale: flag "E", the labels "aa" and "ab", then
    // the mark "[font=icons]S", which only the selected row has.
    EXPECT_EQ(idleText(0), "E|aa|ab|[font=icons]S");
    EXPECT_EQ(idleText(1), "|gg|ga|");   // no flag line; names in its own language
    // For an unselected row the hover text is the same as the idle text.
    EXPECT_EQ(hoverText(1), idleText(1));
}

TEST_F(LocaleMenuTest, ChoosingALanguageMovesTheMarkAndRereadsThePattern) {
    int changes = 0;
    LocaleImpl::onLocaleChange.add([&changes] { ++changes; });
    menu->buttons[1]->button->click();
    EXPECT_EQ(LocaleImpl::tongue->locale(), "ru-RU");
    // At least one call, not exactly one, because a single click may raise the change more than
    // once.
    EXPECT_GE(changes, 1);
    // Row 0 under the ru-RU pattern: no mark, label "aa", flag "E", and no region part at all.
    EXPECT_EQ(idleText(0), "/aa/E");
    EXPECT_EQ(idleText(1), "[font=icons]S/gg/");
    EXPECT_EQ(hoverText(1), "[font=icons]S/gg/");
}

// A language chosen here is saved with the other settings when the settings screen ends, not at
// once; a window closed on this screen writes it on the program's way out.
TEST_F(LocaleMenuTest, AChosenLanguageIsSavedWhenTheProgramEndsOnThisScreenNotAtOnce) {
    const main_test::ScratchDirectory folder("language-choice");
    // Reopens the shared object from the folder on each call, so it reports only what has reached
    // the disk.
    const auto savedLocale = [&folder] {
        return utils::CustomSharedObject::getLocal("data", "/", false, folder.path().string())->data.get("settings").get("locale");
    };
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder.path().string());
    // A first save gives the baseline "en-US" that the loop compares against.
    SaveManager::save();
    ASSERT_EQ(savedLocale(), platform::core::Value("en-US"));
    // Two rounds, away to ru-RU and back to en-US, so the check also holds when the locale returns
    // to its first value.
    for (const auto& [row, locale] : std::vector<std::pair<int, std::string>>{{1, "ru-RU"}, {0, "en-US"}}) {
        SCOPED_TRACE(locale);
        const platform::core::Value before = savedLocale();
        menu->buttons[row]->button->click();
        // Runs the calls queued for the next frame; the saved value must still equal the one taken
        // just before the click.
        main_test::runQueuedCalls();
        EXPECT_EQ(savedLocale(), before) << "nothing written on the next frame";
        scenes::SettingsRecord::saveOnExit();
        EXPECT_EQ(savedLocale(), platform::core::Value(locale));
    }
    // Dropped so later tests keep no save object tied to this test's folder.
    SaveManager::so = nullptr;
}

TEST_F(LocaleMenuTest, OpensWithTheFirstRowFocusedAndTheShortBackButton) {
    auto bar = gui::MenuBar::instance();
    // The settings tab is opened first, so entering the screen can be checked against the bar's
    // settings state.
    bar->switchTo(bar->settings);
    enter(menu);
    EXPECT_EQ(controller->hover, menu->buttons[0]->button.get());
    EXPECT_EQ(bar->get_scene(), menu.get());
    EXPECT_EQ(bar->altBack->get_scene(), menu.get());
    EXPECT_TRUE(bar->settings->get_isDisabled());
    // The settings tab is disabled while this screen is shown, and the bar's active button is
    // index 1.
    EXPECT_EQ(bar->activeButton, 1);
}

}  // namespace
