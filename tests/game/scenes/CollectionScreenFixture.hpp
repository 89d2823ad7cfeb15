#pragma once
// The diary and artefacts screens over the pause-screen fixture: the pictures of the icon row,
// the diary's page buttons and pictures, the shelf's frame, cursor and artefact pictures, and a
// locale whose context "auto" holds the diary pages.

#include <memory>
#include <string>
#include <vector>

#include "MenuFixture.hpp"
#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace menutest {

class CollectionScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The menu fixture's atlas, and these pictures after its own.
        std::string atlas = platform::display::AssetAccess::instance().getText(utils::ImageUtil::ATLAS_PATH);
        atlas.erase(atlas.rfind(']'));
        int y = 0;
        auto picture = [&](const std::string& id, int w, int h) {
            atlas += R"(,{"id": ")" + id + R"(", "frames": [{"x": 100, "y": )" + std::to_string(y) + R"(, "w": )" +
                     std::to_string(w) + R"(, "h": )" + std::to_string(h) + R"(, "atlas": 0}]})";
            y += 1;
        };
        picture("assets/gui/hints/left.png", 8, 9);
        picture("assets/gui/hints/right.png", 8, 9);
        picture("assets/gui/hints/selection.gif", 26, 26);
        picture("assets/diary/icons/unknown.png", 40, 44);
        picture("assets/gui/diary/bg.png", 1, 1);
        picture("assets/gui/diary/scroll_up.png", 11, 12);
        picture("assets/gui/diary/scroll_down.png", 11, 12);
        picture("icon.png", 16, 16);
        picture("picture.png", 48, 60);
        picture("assets/gui/artefacts/preview.png", 62, 96);
        picture("assets/artefacts/preview/unknown.gif", 58, 92);
        picture("assets/gui/artefacts/selection.gif", 19, 19);
        picture("art.png", 12, 10);
        picture("art_shadow.png", 12, 10);
        picture("art_preview.png", 20, 20);
        putAtlas(atlas + "]}");
        reloadAtlas();
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::fallbackFont = "t";
        savedArtefacts = Progress::artefacts;
        Progress::artefacts.clear();
        Boot::artefacts.clear();
        Boot::defaultDiary.clear();
    }
    void TearDown() override {
        LocaleImpl::tongue = nullptr;
        Boot::artefacts.clear();
        Boot::defaultDiary.clear();
        Progress::artefacts = savedArtefacts;
        Progress::inventory = nullptr;
        MenuTest::TearDown();
    }

    /// Loads a one-language locale whose context "auto" holds these rows ("key\ttext").
    void useAutoTexts(const std::vector<std::string>& rows) {
        assets->put("assets/locales/index.xml",
                    "<data><file id=\"data\" value=\"strings.tsv\"/><file id=\"auto\" value=\"auto.tsv\"/>"
                    "<locale id=\"en-US\" is_default=\"true\"><label id=\"en-US\" language=\"a\" region=\"b\"/>"
                    "</locale></data>");
        assets->put("assets/locales/en-US/strings.tsv", "key\ten\n");
        std::string table = "key\ten\n";
        for (const std::string& row : rows) table += row + "\n";
        assets->put("assets/locales/en-US/auto.tsv", table);
        LocaleImpl::prefferLanguage = "en-US";
        LocaleImpl::init();
    }

    /// Makes another scene current, so the screen ends and begins again when entered next.
    void leave() {
        engine_->set_scene(elsewhere);
        step();
    }

    platform::core::TextKeyMap savedArtefacts;
    std::shared_ptr<platform::engine::EngineScene> elsewhere = std::make_shared<platform::engine::EngineScene>();
};

}  // namespace menutest
