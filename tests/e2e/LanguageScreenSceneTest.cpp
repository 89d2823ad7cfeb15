// The language screen of the sample world drawn by the software back end: every row shows the
// flag that "assets/locales/flags.txt" names for its locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "SampleWorldMenuScene.hpp"
#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace {

class LanguageScreenSceneTest : public SampleWorldMenuScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openMenuScreen()); }
    void TearDown() override {
        Scenes::locales = nullptr;
        SampleWorldMenuScene::TearDown();
    }
};

TEST_F(LanguageScreenSceneTest, EveryRowShowsItsFlag) {
    Boot::bootGraphics();
    Boot::bootFonts();
    auto menu = std::make_shared<scenes::LocaleMenu>();
    Scenes::locales = menu;
    engine_->set_scene(menu);
    host_->run(3);
    host_->saveScreenshot("language_screen.png");

    // A colour each sample flag has and no other row's flag or text uses.
    struct Case {
        std::string locale;
        std::uint32_t colour;
    };
    const auto locales = LocaleImpl::tongue->locales();
    ASSERT_EQ(locales.size(), 3u);
    for (const Case& c : {Case{"en-US", 0xB22234}, Case{"ru-RU", 0x0039A6}, Case{"zh-CN", 0xFFDE00}}) {
        SCOPED_TRACE(c.locale);
        const auto found = std::find(locales.begin(), locales.end(), c.locale);
        ASSERT_NE(found, locales.end());
        const int row = static_cast<int>(found - locales.begin());
        const int y = 68 + 15 * row;
        EXPECT_GT(rgbPixelsIn(0, y, 256, 10, c.colour), 20) << "the flag is drawn in its row";
        for (int other = 0; other < 3; ++other) {
            if (other != row) {
                EXPECT_EQ(rgbPixelsIn(0, 68 + 15 * other, 256, 10, c.colour), 0);
            }
        }
    }
}

}  // namespace
