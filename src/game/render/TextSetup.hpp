#pragma once
// Connects the bitmap text to the services it reaches through hooks: the case tables, the
// fallback outline-font rasteriser and the localisation tables with their change event; and
// loads everything the boot step "Fonts" prepares.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/utils/system/TextRender.hpp"

namespace render {

class TextSetup {
public:
    /// The renderer of the fallback outline font; made by BlitText::initGeneral once the hooks
    /// are connected.
    static inline std::shared_ptr<utils::system::TextRender> cairoFont;

    /// The bitmap fonts as (font name, path of their files without extension), in the order
    /// they are registered.
    static const std::vector<std::pair<std::string, std::string>>& bitmapFonts();

    /// Sets BlitText's hooks to UnicodeTools, the fallback renderer and LocaleImpl.
    static void connectHooks();

    /// The boot step "Fonts": the case tables, the hooks, the fallback outline font
    /// (BlitText::initGeneral), the preferred language, the bitmap fonts, and "hooge" as the
    /// font of texts whose own font is not registered.
    static void loadFonts();
};

}  // namespace render
