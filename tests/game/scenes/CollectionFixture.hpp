#pragma once
// The collection screens over the menu test world: extra pictures spliced into its atlas and
// locale tables in memory (contexts "data" and "auto", two languages) bound to the texts the way
// the game binds them.

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Scenes.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace collectiontest {

struct Picture {
    std::string id;
    int width;
    int height;
};

class CollectionTest : public menutest::MenuTest {
protected:
    void TearDown() override {
        Scenes::achievements = nullptr;
        Scenes::hints = nullptr;
        render::BlitText::localeLookup = nullptr;
        render::BlitText::localeName = nullptr;
        render::BlitText::localeListen = nullptr;
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        MenuTest::TearDown();
    }

    /// Adds the pictures, and those of the icon strip, to the atlas index and reads it again (the
    /// fonts with it).
    void addPictures(std::vector<Picture> pictures) {
        pictures.push_back({"assets/gui/hints/left.png", 8, 9});
        pictures.push_back({"assets/gui/hints/right.png", 8, 9});
        pictures.push_back({"assets/gui/hints/selection.gif", 26, 26});
        const auto& bytes = assets->files[utils::ImageUtil::ATLAS_PATH];
        std::string atlas(bytes.begin(), bytes.end());
        const std::size_t end = atlas.rfind(']');
        std::string more;
        for (const Picture& p : pictures)
            more += R"(,{"id": ")" + p.id + R"(", "frames": [{"x": 0, "y": 64, "w": )" + std::to_string(p.width) +
                    R"(, "h": )" + std::to_string(p.height) + R"(, "atlas": 0}]})";
        putAtlas(atlas.substr(0, end) + more + atlas.substr(end));
        reloadAtlas();
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::fallbackFont = "t";
    }

    /// Loads the language from two tables per locale: `data` and `autoTexts` are rows of
    /// "key\ttext" for the contexts "data" and "auto".
    void useLocales(const std::string& enData, const std::string& enAuto, const std::string& ruData,
                    const std::string& ruAuto) {
        assets->put("assets/locales/index.xml",
                    "<data><file id=\"data\" value=\"strings.tsv\"/><file id=\"auto\" value=\"auto.tsv\"/>"
                    "<locale id=\"en-US\" is_default=\"true\"><label id=\"en-US\" language=\"e\" region=\"e\"/></locale>"
                    "<locale id=\"ru-RU\"><label id=\"ru-RU\" language=\"r\" region=\"r\"/></locale></data>");
        assets->put("assets/locales/en-US/strings.tsv", "key\ten\n" + enData);
        assets->put("assets/locales/en-US/auto.tsv", "key\ten\n" + enAuto);
        assets->put("assets/locales/ru-RU/strings.tsv", "key\tru\n" + ruData);
        assets->put("assets/locales/ru-RU/auto.tsv", "key\tru\n" + ruAuto);
        render::BlitText::localeLookup = [](const std::string& key,
                                            const std::string& context) -> std::optional<std::string> {
            if (!LocaleImpl::tongue) return key;
            return LocaleImpl::tongue->get(key, context, true);
        };
        render::BlitText::localeName = [] { return LocaleImpl::tongue ? LocaleImpl::tongue->locale() : std::string(); };
        render::BlitText::localeListen = [](platform::core::Callback<> l) { LocaleImpl::onLocaleChange.add(std::move(l)); };
        LocaleImpl::prefferLanguage = "en-US";
        LocaleImpl::init();
    }

    /// A scene that is not a menu, to leave a screen for.
    std::shared_ptr<platform::engine::EngineScene> elsewhere = std::make_shared<platform::engine::EngineScene>();
};

}  // namespace collectiontest
