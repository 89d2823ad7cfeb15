/*
 * Fills BlitText's hook slots with lambdas over UnicodeTools, the fallback outline renderer and
 * LocaleImpl, and runs the font boot step in the order those services need. The hooks read
 * TextSetup::cairoFont and LocaleImpl::tongue at call time, so either may be set after the hooks
 * are connected.
 */
#include "game/render/TextSetup.hpp"

#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/render/BlitText.hpp"
#include "game/utils/system/CairoGlyph.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/engine/BitmapFontGlyph.hpp"

namespace render {

using platform::engine::BitmapFontGlyph;
using utils::system::TextRender;

const std::vector<std::pair<std::string, std::string>>& TextSetup::bitmapFonts() {
    // Built once on the first call; this order is the registration order in loadFonts.
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"main", "assets/gui/fonts/font"},
        {"main_shadowed", "assets/gui/fonts/font_shadowed"},
        {"digits_red", "assets/gui/fonts/digits"},
        {"digits_green", "assets/gui/fonts/digits_visited"},
        {"digits_nes", "assets/gui/fonts/digits_nes"},
        {"information", "assets/gui/fonts/information"},
        {"information_shadow", "assets/gui/fonts/information_shadow"},
        {"hooge", "assets/gui/fonts/hooge"},
        {"hooge_top", "assets/gui/fonts/hooge_top"},
        {"hooge_bottom", "assets/gui/fonts/hooge_bottom"},
        {"hangyaboly", "assets/gui/fonts/hangyaboly"},
        {"yumo", "assets/gui/fonts/yumo_font"},
        {"icons", "assets/gui/fonts/icons"},
        {"announce", "assets/gui/fonts/announce"},
    };
    return list;
}

void TextSetup::connectHooks() {
    BlitText::lowerToUpper = [](char32_t c) {
        return static_cast<char32_t>(UnicodeTools::lookupChar(static_cast<std::int32_t>(c), UnicodeTools::lowerToUpper));
    };
    BlitText::upperToLower = [](char32_t c) {
        return static_cast<char32_t>(UnicodeTools::lookupChar(static_cast<std::int32_t>(c), UnicodeTools::upperToLower));
    };
    BlitText::fallbackInit = [] {
        TextRender::init();
        // TextRender::init runs before the renderer is made from the fallback font asset.
        cairoFont = std::make_shared<TextRender>(platform::app::FontFace::fromAsset(TextRender::fallbackFontPath));
    };
    BlitText::fallbackGlyph = [](char32_t code, int size) -> BlitText::FallbackGlyph {
        // An empty result is returned when there is no renderer yet or the glyph has no region.
        if (!cairoFont) return {};
        auto cairo = cairoFont->getGlyph(code, size);
        if (!cairo || !cairo->region) return {};
        // A fallback glyph is a bitmap-font glyph: the cached one is laid out as it is.
        return {cairo, cairo->scale};
    };
    BlitText::localeLookup = [](const std::string& key, const std::string& context) -> std::optional<std::string> {
        // Without a loaded language, the key itself is the text.
        if (!LocaleImpl::tongue) return key;
        return LocaleImpl::tongue->get(key, context, true);
    };
    BlitText::localeName = [] { return LocaleImpl::tongue ? LocaleImpl::tongue->locale() : std::string(); };
    // Each call adds a listener; none is removed here.
    BlitText::localeListen = [](platform::core::Callback<> listener) { LocaleImpl::onLocaleChange.add(std::move(listener)); };
}

void TextSetup::loadFonts() {
    UnicodeTools::init();
    // UnicodeTools tables come first and the hooks next, since initGeneral makes the fallback
    // renderer through fallbackInit.
    connectHooks();
    BlitText::initGeneral();
    LocaleImpl::init();
    for (const auto& [name, path] : bitmapFonts()) BlitText::registerBFont(name, path);
    // Set after registration, and it names a font registered above.
    BlitText::fallbackFont = "hooge";
}

}  // namespace render
