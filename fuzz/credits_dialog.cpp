// Credits lists and conversation files on arbitrary text, read as the game reads them. The first
// byte chooses: even, a credits list, laid out by the credits part of a cutscene and shown; odd,
// a character's conversation file, cut into pages at "//" and trimmed as a character does, then
// shown page by page in the conversation box, each page revealed whole as a click does. Both lay
// their text out in a bitmap font with the game's markup. Every picture the two draw is in the
// atlas and traces go nowhere, so the time goes to the text. A core::Error is the expected answer
// to bad input; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzAssets.hpp"
#include "game/Main.hpp"
#include "game/gui/Dialog.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/introScenes/credits/CreditList.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"

namespace {

constexpr const char* LIST = "assets/credits/list.txt";

/// A bitmap font of the printable ASCII letters, each a 4 x 4 cell of the fuzz atlas sheet.
std::string fontDescription() {
    std::string glyphs;
    for (int c = 33; c < 127; ++c) {
        if (!glyphs.empty()) glyphs += ", ";
        glyphs += "{\"id\": " + std::to_string(c) +
                  ", \"x\": 0, \"y\": 0, \"width\": 4, \"height\": 4, \"originX\": 0, \"originY\": 0, \"spacing\": 1}";
    }
    return "{\"spaceSize\": 3, \"lineHeight\": 6, \"leading\": 1, \"glyphs\": [" + glyphs + "]}";
}

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = []() -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        const std::vector<std::string> fonts = {"hooge", "hooge_top", "hooge_bottom", "yumo_font", "font"};
        std::vector<std::string> pictures;
        for (const std::string& f : fonts) pictures.push_back("fonts/" + f + ".png");
        // The cutscene player's own pictures, the conversation box's and the portrait.
        for (const char* name :
             {"assets/gui/dialog/back.png", "assets/gui/dialog/back_hover.png", "assets/gui/dialog/next.png",
              "assets/gui/dialog/next_hover.png", "assets/gui/dialog/bg.png", "assets/gui/dialog/close.png",
              "assets/gui/dialog/next.gif", "assets/gui/dialog/skip_l.png", "assets/gui/dialog/skip_c.png",
              "assets/gui/dialog/skip_r.png", "assets/gui/dialog/skip_l_hover.png", "assets/gui/dialog/skip_c_hover.png",
              "assets/gui/dialog/skip_r_hover.png", "assets/gui/dialog/accept.png", "assets/gui/dialog/accept_hover.gif",
              "assets/gui/dialog/deny_hover.gif", "assets/mugshots/npc"})
            pictures.push_back(name);
        platform::core::TraceLog::setOutput([](const platform::core::Value&, const platform::core::TracePosition*) {});
        a.installAtlas(pictures);
        render::BlitText::initGeneral();
        for (const std::string& f : fonts) {
            a.files["fonts/" + f + ".bfont"] = fontDescription();
            render::BlitText::registerBFont(f, "fonts/" + f);
        }
        render::BlitText::fallbackFont = "hooge";
        return a;
    }();
    return installed;
}

void showCredits(const std::string& text) {
    assets().files[LIST] = text;
    auto menu = std::make_shared<scenes::CutsceneMenu>();
    scenes::introScenes::credits::CreditList list;
    list.init(*menu, platform::core::Value::object({{"list", platform::core::Value(LIST)}}));
    list.show();
    list.hide();
}

void showConversation(const std::string& text) {
    assets();
    std::vector<std::string> pages = platform::core::TextTools::split(text, "//");
    for (auto& page : pages) page = platform::core::TextTools::trim(page);
    // One box for the run, as the in-game scene makes its box once for every conversation.
    static const auto box = std::make_shared<gui::Dialog>();
    gui::Dialog& dialog = *box;
    dialog.show(pages, "npc");
    // Each page whole, then the next, as a player who keeps clicking would.
    for (int step = 0; step < 512 && dialog.shown && (dialog.revealing() || !dialog.texts.empty()); ++step)
        dialog.showNext();
    dialog.hide(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] % 2 == 0)
            showCredits(text);
        else
            showConversation(text);
    } catch (const platform::core::Error&) {
    }
    // No game loop runs the calls the box queued for the next update: they go with the input,
    // so each input leaves the heap as it found it (else every input is checked for leaks).
    Main::boot();
    return 0;
}
