// Every text the sample world lays out stays readable in each of its three languages: on the
// menu screens, the title menu and its confirmation, the HUD with its caption and notices, the
// conversation box and the cutscene player, each drawn text lies inside the 256 x 160 screen,
// keeps clear of every other text (its own shadow or second colour aside) and fits the slot its
// screen gives it (the tab band, a toggle's row, the skip bar, a panel).
//
// The texts are found as the frame draws them: the visible entities of the current scene, their
// graphics and the members of graphic lists, each text placed where the engine places it, one
// pixel right of and below its point. A text's box is the union of its inked pixels (the cells
// of fallback glyphs reach past their ink); a slot may hold a text's glyph quads instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Scenes.hpp"
#include "game/gui/Dialog.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/CharRender.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ScalableGraphic.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ControlsMenu.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/HintsMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace fs = std::filesystem;
using platform::engine::KeyCodes;

namespace {

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;   // right and bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Box& o) const {
        return left >= o.left - 1e-6 && top >= o.top - 1e-6 && right <= o.right + 1e-6 && bottom <= o.bottom + 1e-6;
    }
    bool meets(const Box& o, double gapX, double gapY) const {
        return left < o.right + gapX && o.left < right + gapX && top < o.bottom + gapY && o.top < bottom + gapY;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

/// A text as the last frame drew it.
struct Placed {
    const render::BlitText* text = nullptr;
    Box box;
    Box ink;
    std::string name() const {
        std::string raw = text->textRaw.substr(0, 40);
        std::replace(raw.begin(), raw.end(), '\n', '|');
        return "\"" + raw + "\"" + (text->localeId ? " (" + *text->localeId + ")" : "");
    }
};

/// Calls place(glyph, left, top) for each placed glyph of a text drawn at a point (the point of
/// its owner plus the text's own x, y), with the glyph quad's top-left corner in logical pixels.
template <typename Place>
void forEachGlyph(const render::BlitText& text, double x, double y, Place&& place) {
    const double ox = std::floor(2 * (x + text.x) + 0.5) / 2 + 1;
    const double oy = std::floor(2 * (y + text.y) + 0.5) / 2 + 1;
    for (const auto& line : text.textFormatted) {
        const int a = text.align == render::Align::Right    ? text.canvasWidth - line->width
                      : text.align == render::Align::Center ? static_cast<int>(std::floor((text.canvasWidth - line->width) * 0.5))
                                                            : 0;
        for (const auto& piece : line->pieces)
            for (const auto& c : piece->glyphs)
                if (c->glyph) place(*c, ox + c->x + a + piece->x, oy + line->y - c->originY);
    }
}

/// The glyph quads of a text drawn at a point.
Box glyphBox(const render::BlitText& text, double x, double y) {
    Box box{1e9, 1e9, -1e9, -1e9};
    forEachGlyph(text, x, y, [&](const render::CharRender& c, double gx, double gy) {
        box.left = std::min(box.left, gx);
        box.top = std::min(box.top, gy);
        box.right = std::max(box.right, gx + c.glyph->width() * c.scale);
        box.bottom = std::max(box.bottom, gy + c.glyph->height() * c.scale);
    });
    return box;
}

/// The inked pixels of a text drawn at a point, in logical pixels: each glyph's pixels of at
/// least a quarter of full ink, as its quad places them (fallback glyphs scaled to the zoom).
Box inkBox(const render::BlitText& text, double x, double y) {
    Box box{1e9, 1e9, -1e9, -1e9};
    forEachGlyph(text, x, y, [&](const render::CharRender& c, double gx, double gy) {
        if (!c.glyph->texture() || !c.glyph->texture()->image()) return;
        const auto& image = c.glyph->texture()->image();
        const auto& region = *c.glyph;
        for (int v = 0; v < region.height(); ++v)
            for (int u = 0; u < region.width(); ++u) {
                const int px = static_cast<int>(region.x()) + u, py = static_cast<int>(region.y()) + v;
                if ((image->getPixel32(px, py) >> 24) < 64) continue;
                box.left = std::min(box.left, gx + u * c.scale);
                box.top = std::min(box.top, gy + v * c.scale);
                box.right = std::max(box.right, gx + (u + 1) * c.scale);
                box.bottom = std::max(box.bottom, gy + (v + 1) * c.scale);
            }
    });
    return box;
}

/// The lowest inked row of a placed glyph below its line's top, in logical pixels (exclusive);
/// -1e9 when the glyph has no ink.
double inkFoot(const render::CharRender& c) {
    double foot = -1e9;
    if (!c.glyph || !c.glyph->texture() || !c.glyph->texture()->image()) return foot;
    const auto& image = c.glyph->texture()->image();
    const auto& region = *c.glyph;
    for (int v = 0; v < region.height(); ++v)
        for (int u = 0; u < region.width(); ++u)
            if ((image->getPixel32(static_cast<int>(region.x()) + u, static_cast<int>(region.y()) + v) >> 24) >= 64)
                foot = std::max(foot, -c.originY + (v + 1) * c.scale);
    return foot;
}

/// Lines of a text where bitmap glyphs (Latin letters, digits) stand beside fallback glyphs
/// (Chinese): how far the lowest ink of the fallback glyphs reaches below the bitmap glyphs'
/// baseline, the foot most of them stand on (descenders are the fewer).
std::vector<double> fallbackReachBelowBaseline(const render::BlitText& text) {
    std::vector<double> out;
    for (const auto& line : text.textFormatted) {
        std::map<double, int> feet;
        double fallbackFoot = -1e9;
        for (const auto& piece : line->pieces)
            for (const auto& c : piece->glyphs) {
                // Inline pictures and the key caps and marks of "icons" stand on no baseline.
                if (!piece->font || piece->font == render::BlitText::fonts["icons"]) continue;
                const double foot = inkFoot(*c);
                if (foot < -1e8) continue;
                if (c->scale < 1) fallbackFoot = std::max(fallbackFoot, foot);
                else ++feet[foot];
            }
        if (feet.empty() || fallbackFoot < -1e8) continue;
        const double baseline =
            std::max_element(feet.begin(), feet.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        out.push_back(fallbackFoot - baseline);
    }
    return out;
}

using Entities = platform::engine::EngineScene::EntityList;

/// The texts that the scene draws of the entities, in drawing order of their lists.
std::vector<Placed> drawnTexts(const platform::engine::EngineScene& scene, const Entities& entities) {
    std::vector<Placed> out;
    std::function<void(const std::shared_ptr<platform::engine::EngineGraphic>&, double, double)> walk =
        [&](const std::shared_ptr<platform::engine::EngineGraphic>& g, double x, double y) {
            if (!g || !g->visible) return;
            if (auto text = std::dynamic_pointer_cast<render::BlitText>(g)) {
                if (text->alpha <= 0) return;
                const Box box = glyphBox(*text, x, y);
                if (!box.empty()) out.push_back({text.get(), box, inkBox(*text, x, y)});
            } else if (auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(g)) {
                for (const auto& member : list->get_graphics())
                    walk(member, member->relative ? x + list->x : 0, member->relative ? y + list->y : 0);
            }
        };
    for (const auto& entity : entities) {
        if (!entity->visible || entity->get_scene() != &scene || !scene.isLayerVisible(entity->get_layer())) continue;
        const auto& g = entity->get_graphic();
        if (g) walk(g, g->relative ? entity->get_x() : 0, g->relative ? entity->get_y() : 0);
    }
    return out;
}

/// Where the texts of a screen must stay besides the screen itself.
struct Slot {
    std::function<bool(const Placed&)> holds;   // the texts it holds
    Box box;
    const char* what;
    bool byInk = false;   // the text's ink stays in the box (its glyph cells may reach out)
};

constexpr Box kScreen{0, 0, 256, 160};
/// The tab labels stand in the dark band above the line at y 37.
const Slot kTabBand{[](const Placed& p) { return p.text->localeId && p.text->localeId->rfind("#MENU_", 0) == 0 &&
                                                  p.box.top < 37; },
                    {0, 10, 256, 37}, "the tab band"};

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("TextFit");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(), windowOptions());
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        // The window's zoom as the game sets it on a resize (the headless host puts it into the
        // screen's overall scale): fallback glyphs are then rasterised at the window's pixel size,
        // as a player sees them.
        auto& screen = platform::engine::EngineGlobals::screen();
        screen.scaleX = screen.scaleY = screen.scale;
        screen.scale = 1;
        game = scenes::GameScene::i;
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) world_->host().run(1);
    }
    void TearDown() override {
        world_.reset();
        saves_.reset();
    }

    /// The window the game opens in (its whole-number zoom is the screen's).
    virtual e2e::BootedSampleWorld::Options windowOptions() const { return {}; }

    std::shared_ptr<platform::engine::EngineScene> current() { return world_->main().get_scene(); }
    void show(const std::shared_ptr<platform::engine::EngineScene>& scene, int frames = 3) {
        world_->main().set_scene(scene);
        world_->host().run(frames);
    }

    /// The tab labels' ink stays above the line that ends the tab bar's band, with a row of the
    /// band between. The line is found on the screen: going down the right edge, where no label
    /// stands, the first row that is not the band's colour.
    Slot tabLine() {
        const auto& shot = world_->host().screenshot();
        const double zoom = shot.width() / 256.0;
        const auto pixel = [&](int y) {
            return shot.getPixel32(static_cast<int>(255 * zoom), static_cast<int>((y + 0.5) * zoom));
        };
        int line = 12;
        while (line < 80 && pixel(line) == pixel(12)) ++line;
        return {[line](const Placed& p) {
                    return p.text->localeId && p.text->localeId->rfind("#MENU_", 0) == 0 && p.box.top < line;
                },
                {0, 10, 256, static_cast<double>(line - 1)}, "the tab band above its line", true};
    }

    /// The colour of the screen at a logical pixel (at its middle in the window's pixels).
    std::uint32_t pixelAt(int x, int y) {
        const auto& shot = world_->host().screenshot();
        const double zoom = shot.width() / 256.0;
        return shot.getPixel32(static_cast<int>((x + 0.5) * zoom), static_cast<int>((y + 0.5) * zoom));
    }

    /// The box of one colour around a logical point of the screen (a plate inside its frame): its
    /// top and bottom found by going up and down from the point to the first pixel of another
    /// colour, its sides by going left and right along its top row, above any text on it.
    Box plateAround(int x, int y) {
        const std::uint32_t colour = pixelAt(x, y);
        int left = x, right = x, top = y, bottom = y;
        while (top > 0 && pixelAt(x, top - 1) == colour) --top;
        while (bottom < 159 && pixelAt(x, bottom + 1) == colour) ++bottom;
        while (left > 0 && pixelAt(left - 1, top) == colour) --left;
        while (right < 255 && pixelAt(right + 1, top) == colour) ++right;
        return {static_cast<double>(left), static_cast<double>(top), right + 1.0, bottom + 1.0};
    }

    /// With PM_TEXT_SHOTS naming a folder, keeps the last frame there as "<name>.png", for a
    /// person to look at.
    void keepShot(const std::string& name) {
        if (const char* folder = std::getenv("PM_TEXT_SHOTS"))
            world_->host().saveScreenshot((fs::path(folder) / (name + ".png")).string());
    }

    /// The hint's name stands on a light plate in a frame: its ink stays on the plate, found
    /// left of the name's canvas.
    Slot namePlate(const scenes::HintsMenu& hints) {
        return {[&hints](const Placed& p) { return p.text == hints.hintName.get(); }, plateAround(92, 106),
                "the name's plate", true};
    }

    /// The hint's description begins below the name plate: its first line lies neither on the
    /// plate's light inside nor on a frame row under it (a row under the inside that shows the
    /// colour of the frame above it).
    void expectBelowNamePlate(const scenes::HintsMenu& hints, const std::string& where) {
        Box plate = plateAround(92, 106);
        const std::uint32_t frame = pixelAt(92, static_cast<int>(plate.top) - 1);
        for (int x = static_cast<int>(plate.left); x < plate.right; ++x)
            if (pixelAt(x, static_cast<int>(plate.bottom)) == frame) {
                plate.bottom += 1;
                break;
            }
        const auto texts = drawnTexts(*current(), current()->getAll());
        const auto desc = std::find_if(texts.begin(), texts.end(),
                                       [&](const Placed& p) { return p.text == hints.hintDesc.get(); });
        ASSERT_NE(desc, texts.end()) << where << ": the description is not drawn";
        EXPECT_GE(desc->ink.top, plate.bottom)
            << LocaleImpl::tongue->locale() << ", " << where << ": " << desc->name() << " inked from " << desc->ink.top
            << " lies on the name plate " << plate;
    }

    /// Each tab's label, as the tab shows now, keeps a clear row below its icon.
    void expectTabLabelsBelowIcons(const std::string& where) {
        const auto& bar = *gui::MenuBar::_inst;
        for (const auto& tab : bar.buttonList) {
            const double x = bar.get_x() + tab->x, y = bar.get_y() + tab->y;
            std::optional<Box> icon, label;
            std::string name;
            for (const auto& g : tab->get_graphics()) {
                if (auto text = std::dynamic_pointer_cast<render::BlitText>(g)) {
                    label = inkBox(*text, x, y);
                    name = Placed{text.get(), {}, {}}.name();
                } else if (auto stamp = std::dynamic_pointer_cast<render::SizedGraphic>(g)) {
                    icon = Box{x + stamp->x, y + stamp->y, x + stamp->x + stamp->width, y + stamp->y + stamp->height};
                }
            }
            ASSERT_TRUE(icon && label) << where << ": a tab without its icon or label";
            EXPECT_GE(label->top, icon->bottom + 1) << LocaleImpl::tongue->locale() << ", " << where << ": " << name
                                                    << " inked at " << *label << " meets its icon at " << *icon;
        }
    }

    /// The tab labels over the controls screen's dark panel (the stamp stretched over most of
    /// the screen), whose top row their descenders reach: they stay readable in front of it, the
    /// panel shows no edge along its top row (the band behind the labels has its colour), and the
    /// page switch's pictures keep a clear row below the labels' ink.
    void expectTabLabelsOverControlsPanel(const std::string& where) {
        const std::string locale = LocaleImpl::tongue->locale() + ", " + where;
        const auto& scene = *current();
        std::optional<Box> panel;
        for (const auto& entity : scene.getAll())
            if (auto stamp = std::dynamic_pointer_cast<render::ExtStamp>(entity->get_graphic()))
                if (stamp->scaleY > 50) {
                    const double x = entity->get_x() + stamp->x, y = entity->get_y() + stamp->y;
                    panel = Box{x, y, x + stamp->width * stamp->scaleX, y + stamp->height * stamp->scaleY};
                }
        ASSERT_TRUE(panel) << "the controls panel is not drawn";
        const int top = static_cast<int>(panel->top);
        std::vector<Placed> labels;
        for (const auto& text : drawnTexts(scene, scene.getAll()))
            if (text.text->localeId && text.text->localeId->rfind("#MENU_", 0) == 0) labels.push_back(text);
        ASSERT_FALSE(labels.empty()) << locale << ": no tab label drawn";
        // The columns of the labels' glyph cells (faint edges of fallback glyphs lie outside their ink).
        const auto underLabel = [&](int x) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](const Placed& p) { return x + 1 > p.box.left && x < p.box.right; });
        };

        const std::uint32_t panelColour =
            pixelAt(static_cast<int>(panel->left) + 1, static_cast<int>(panel->bottom) - 2);
        int edge = 0, firstEdge = -1;
        for (int x = static_cast<int>(panel->left); x < panel->right; ++x)
            if (!underLabel(x) && pixelAt(x, top - 1) != pixelAt(x, top) && edge++ == 0) firstEdge = x;
        EXPECT_EQ(edge, 0) << locale << ": the panel's top row at y " << top << " shows an edge from x " << firstEdge;

        const auto& shot = world_->host().screenshot();
        const double zoom = shot.width() / 256.0;
        for (const Placed& label : labels) {
            if (label.ink.bottom <= top) continue;
            // The label's lowest inked row, on the panel, shows the label and not only the panel.
            const int row = static_cast<int>(std::lround(label.ink.bottom * zoom)) - 1;
            int shown = 0;
            for (int px = static_cast<int>(label.ink.left * zoom); px < label.ink.right * zoom; ++px)
                if (shot.getPixel32(px, row) != panelColour) ++shown;
            EXPECT_GT(shown, 0) << locale << ": " << label.name() << " inked at " << label.ink
                                << " is hidden by the controls panel from y " << top;
        }

        const auto controls = std::dynamic_pointer_cast<scenes::ControlsMenu>(current());
        ASSERT_NE(controls, nullptr);
        const auto& toggle = *controls->switchButton;
        for (const auto& member : toggle.get_graphics()) {
            const auto stamp = std::dynamic_pointer_cast<render::ExtStamp>(member);
            if (!stamp || !stamp->visible) continue;
            // The picture's first row with ink, on the screen.
            const auto& region = *stamp->_region;
            const auto& image = region.texture()->image();
            std::optional<double> inkTop;
            for (int v = 0; v < region.height() && !inkTop; ++v)
                for (int u = 0; u < region.width(); ++u)
                    if ((image->getPixel32(static_cast<int>(region.x()) + u, static_cast<int>(region.y()) + v) >> 24) >=
                        64) {
                        inkTop = toggle.y + stamp->y + v;
                        break;
                    }
            if (!inkTop) continue;
            const Box picture{toggle.x + stamp->x, *inkTop, toggle.x + stamp->x + region.width(),
                              toggle.y + stamp->y + region.height()};
            for (const Placed& label : labels)
                EXPECT_FALSE(label.ink.meets(picture, 0, 1)) << locale << ": " << label.name() << " inked at "
                                                             << label.ink << " meets the switch's picture at " << picture;
        }
    }

    /// Checks the texts the current scene draws now: all of them, or those of some entities (a
    /// popup, whose panel hides what lies below it).
    void check(const std::string& where, const std::vector<Slot>& slots = {}, std::optional<Entities> only = {}) {
        SCOPED_TRACE(LocaleImpl::tongue->locale() + ", " + where);
        const auto texts = drawnTexts(*current(), only ? *only : current()->getAll());
        ASSERT_FALSE(texts.empty()) << "no text drawn";
        ++checked;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Placed& a = texts[i];
            // A text in a slot stays in it; any other inside the screen.
            bool held = false;
            for (const Slot& slot : slots)
                if (slot.holds(a)) {
                    held = true;
                    const Box& box = slot.byInk ? a.ink : a.box;
                    EXPECT_TRUE(box.inside(slot.box)) << a.name() << (slot.byInk ? " inked" : "") << " at " << box
                                                      << " leaves " << slot.what << " " << slot.box;
                }
            if (!held) {
                EXPECT_TRUE(a.ink.inside(kScreen)) << a.name() << " inked at " << a.ink << " leaves the screen";
            }
            // Chinese beside Latin letters and digits: the ideographs' bodies end about an eighth of
            // their size below the baseline the Latin glyphs stand on, not lower (the Latin would
            // look raised).
            for (double reach : fallbackReachBelowBaseline(*a.text))
                EXPECT_LE(reach, 1.5) << a.name() << ": Chinese ink reaches " << reach
                                      << " pixels below the baseline of the letters beside it";
            for (std::size_t k = i + 1; k < texts.size(); ++k) {
                const Placed& b = texts[k];
                // A shadow, a mirror or the second colour of a text shows the same characters.
                if (a.text->textRaw == b.text->textRaw) continue;
                // Neighbours on one row keep more than a word space apart; lines may touch.
                EXPECT_FALSE(a.ink.meets(b.ink, 3, 0))
                    << a.name() << " inked at " << a.ink << " runs into " << b.name() << " at " << b.ink;
            }
        }
    }

    /// The text is among those the current scene draws.
    void expectDrawn(const render::BlitText* text, const std::string& what) {
        const auto texts = drawnTexts(*current(), current()->getAll());
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const Placed& p) { return p.text == text; }))
            << LocaleImpl::tongue->locale() << ": " << what << " is not drawn";
    }

    void checkLocale() {
        // The pause screens, with the confirmation of a new game over the pause screen.
        show(Scenes::pause);
        check("pause screen", {kTabBand, tabLine()});
        gui::NewGameConfirmation::show();
        world_->host().run(2);
        check("new game confirmation", {}, gui::NewGameConfirmation::i->gui);
        gui::NewGameConfirmation::hide();
        world_->host().run(2);

        show(scenes::OptionsMenu::i);
        // The toggle rows stand at x 10, 106 wide, their toggles 6 pixels in from the right end.
        const Slot toggleRows{[](const Placed& p) {
                                  for (const char* key : {"#SETTINGS_CAPTIONS", "#SETTINGS_HINTS", "#SETTINGS_FULLSCREEN",
                                                          "#SETTINGS_MINIMAL_GUI"})
                                      if (p.text->localeId == key) return true;
                                  return false;
                              },
                              {10, 40, 10 + 106 - 6 - 1, 140}, "the part of its row left of the toggle"};
        check("settings screen", {kTabBand, tabLine(), toggleRows});
        {
            // The back button's box (its text with a pixel of background around it) keeps clear of
            // the two web-link buttons above it.
            const auto& buttons = scenes::OptionsMenu::i->buttons;
            ASSERT_EQ(buttons.size(), 14u);
            const auto& back = *buttons[13]->rect;
            const Box backBox{back.x, back.y, back.x + back.width + 2, back.y + back.height + 2};
            for (std::size_t link : {11u, 12u}) {
                const auto& r = *buttons[link]->rect;
                const Box linkBox{r.x, r.y, r.x + r.width, r.y + r.height};
                EXPECT_FALSE(backBox.meets(linkBox, 0, 0)) << LocaleImpl::tongue->locale() << ": the back button at "
                                                           << backBox << " cuts into web link " << link - 10 << " at "
                                                           << linkBox;
            }
        }

        show(Scenes::hints);
        keepShot(LocaleImpl::tongue->locale() + "-hints-legend");
        const auto hints = std::dynamic_pointer_cast<scenes::HintsMenu>(Scenes::hints);
        ASSERT_NE(hints, nullptr);
        // The control legend on the panel at the top of the hints picture.
        const Slot legend{[&](const Placed& p) {
                              return std::any_of(hints->legend.begin(), hints->legend.end(),
                                                 [&](const auto& t) { return t.get() == p.text; });
                          },
                          {7, 41, 249, 71}, "the legend panel"};
        for (std::size_t i = 0; i < hints->hints.size(); ++i) {
            hints->showHint(static_cast<int>(i));
            world_->host().run(1);
            check("hints screen, hint " + std::to_string(i), {kTabBand, tabLine(), legend, namePlate(*hints)});
            expectBelowNamePlate(*hints, "hint " + std::to_string(i));
        }
        for (const auto& [name, scene] : {std::pair{"diary", Scenes::diary}, std::pair{"artefacts", Scenes::artefacts},
                                          std::pair{"map", Scenes::map}, std::pair{"language", Scenes::locales},
                                          std::pair{"controls", Scenes::controls}}) {
            ASSERT_NE(scene, nullptr) << name;
            show(scene);
            keepShot(LocaleImpl::tongue->locale() + "-" + name);
            check(std::string(name) + " screen", {kTabBand, tabLine()});
        }

        // Every achievement as it shows once earned, with its condition under its description.
        show(Scenes::achievements);
        const auto medals = std::dynamic_pointer_cast<scenes::AchievementsMenu>(Scenes::achievements);
        ASSERT_NE(medals, nullptr);
        const Slot panel{[&](const Placed& p) {
                             return p.text == medals->header.get() || p.text == medals->description.get();
                         },
                         {81, 60, 250, 150}, "the medal panel"};
        for (std::size_t i = 0; i < scenes::AchievementsMenu::data.size(); ++i) {
            const bool was = scenes::AchievementsMenu::data[i]->achieved;
            scenes::AchievementsMenu::data[i]->achieved = true;
            medals->showEntry(static_cast<int>(i));
            world_->host().run(1);
            check("achievement " + scenes::AchievementsMenu::data[i]->id, {kTabBand, tabLine(), panel});
            scenes::AchievementsMenu::data[i]->achieved = was;
        }

        // The title menu over the game, and its confirmation of a new game.
        show(game);
        game->mainMenu->show();
        world_->host().run(30);
        check("title menu");
        gui::NewGameConfirmation::show();
        world_->host().run(2);
        check("title menu confirmation", {}, gui::NewGameConfirmation::i->gui);
        gui::NewGameConfirmation::hide();
        game->mainMenu->hide();
        world_->host().run(30);

        // The HUD opened by its key, its first button focused with its caption.
        world_->tap(KeyCodes::Space, 30);
        world_->tap(KeyCodes::Right, 5);
        ASSERT_NE(gui::shared::Hint::i, nullptr);
        expectDrawn(gui::shared::Hint::i->txt.get(), "the caption");
        check("HUD with a caption");
        world_->tap(KeyCodes::Space, 30);

        // Each notice, in its place after its slide.
        for (const char* key : {"#ACHIEVEMENT_UNLOCKED", "#DIARY_UPDATED", "#GOT_WARPDEVICE", "#SAVE_UNREADABLE",
                                "#SAVE_FAILED"}) {
            game->gui->showNotice(LocaleImpl::get(key));
            world_->host().run(90);
            expectDrawn(game->gui->noticeText.get(), key);
            check(std::string("notice ") + key);
            keepShot(LocaleImpl::tongue->locale() + "-notice" + key);
            game->gui->removeNotice();
            world_->host().run(2);
        }

        // The conversation box with its skip bar, on a long page.
        game->dialog->show({LocaleImpl::get("#map_hall_npc_5_sage_text", "auto"),
                            LocaleImpl::get("#diary_arrival_0", "auto")},
                           "");
        world_->host().run(180);
        const auto& bar = *game->dialog;
        const double barX = bar.skipAll->get_x() + bar.skipAllBtn->x + bar.skipAllBG->x;
        const double barY = bar.skipAll->get_y() + bar.skipAllBtn->y + bar.skipAllBG->y;
        const Slot skipBar{[&](const Placed& p) { return p.text == bar.skipAllText.get(); },
                           {barX, barY, barX + bar.skipAllBG->width, barY + bar.skipAllBG->height}, "the skip bar"};
        expectDrawn(bar.skipAllText.get(), "the skip bar");
        check("conversation box", {skipBar});
        game->dialog->hide(true);
        world_->host().run(2);
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    std::shared_ptr<scenes::GameScene> game;
    int checked = 0;
};

TEST_F(TextFitTest, EveryTextFitsItsPlaceInEveryLanguage) {
    const std::vector<std::string> languages = LocaleImpl::tongue->locales();
    ASSERT_EQ(languages.size(), 3u);
    for (const auto& language : languages) {
        LocaleImpl::change(language);
        world_->host().run(2);
        ASSERT_EQ(LocaleImpl::tongue->locale(), language);
        checkLocale();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(checked, 30) << "every screen was looked at";
}

// A suite of its own, so that it boots the sample world in a process of its own.
class CutsceneTextFitTest : public TextFitTest {};

TEST_F(CutsceneTextFitTest, TheCutscenePlayersPagesAndSkipButtonFitInEveryLanguage) {
    for (const auto& language : LocaleImpl::tongue->locales()) {
        LocaleImpl::change(language);
        auto intro = Scenes::intro(game);
        world_->host().run(120);
        check("intro, first page");
        // On to the motion scene with its skip button along the bottom line.
        for (int step = 0; step < 6 && !std::dynamic_pointer_cast<scenes::introScenes::MotionScene>(intro->program);
             ++step) {
            intro->next(true);
            world_->host().run(60);
        }
        ASSERT_NE(std::dynamic_pointer_cast<scenes::introScenes::MotionScene>(intro->program), nullptr);
        // The skip button stands on the dark plate the cloud border leaves at the middle of the
        // bottom edge, found left of the text: the plate and its frame lie inside the screen,
        // and the text's ink, descenders included, inside the plate.
        const Box plate = plateAround(90, 154);
        EXPECT_LE(plate.bottom, 159) << LocaleImpl::tongue->locale() << ": the skip plate " << plate
                                     << " has no frame row above the screen's bottom edge";
        const Slot skipPlate{[](const Placed& p) { return p.box.top > 140; }, plate, "the skip plate", true};
        check("intro, motion scene", {skipPlate});
        keepShot(language + "-intro-skip");
        intro->finish();
        world_->host().run(3);
    }
}

// The places whose room depends on how the glyphs fall at the window's zoom, at every zoom:
// the tab labels under their icons, the hint's name on its plate above the description, and the
// tab labels over the top of the controls screen's panel and above its page switch.
// Each zoom boots in a process of its own (a suite of its own).
template <int Zoom>
class ZoomTextFitTest : public TextFitTest {
protected:
    e2e::BootedSampleWorld::Options windowOptions() const override {
        return {.windowWidth = 256 * Zoom, .windowHeight = 160 * Zoom};
    }
    void checkAtZoom();
};

template <int Zoom>
void ZoomTextFitTest<Zoom>::checkAtZoom() {
    ASSERT_EQ(world_->host().screenshot().width(), 256 * Zoom);
    for (const auto& language : LocaleImpl::tongue->locales()) {
        LocaleImpl::change(language);
        world_->host().run(2);
        show(Scenes::pause);
        expectTabLabelsBelowIcons("pause screen");
        const std::string shot = language + "-zoom" + std::to_string(Zoom);
        keepShot(shot + "-pause");

        show(Scenes::hints);
        expectTabLabelsBelowIcons("hints screen");
        const auto hints = std::dynamic_pointer_cast<scenes::HintsMenu>(Scenes::hints);
        ASSERT_NE(hints, nullptr);
        for (std::size_t i = 0; i < hints->hints.size(); ++i) {
            hints->showHint(static_cast<int>(i));
            world_->host().run(1);
            check("hints screen, hint " + std::to_string(i), {namePlate(*hints)});
            expectBelowNamePlate(*hints, "hint " + std::to_string(i));
            keepShot(shot + "-hint" + std::to_string(i));
        }

        // The controls screen on its keyboard page, then on its gamepad page, the switch focused
        // (its highlight over the icon of the other page).
        show(Scenes::controls);
        keepShot(shot + "-controls");
        expectTabLabelsOverControlsPanel("keyboard page");
        const auto controls = std::dynamic_pointer_cast<scenes::ControlsMenu>(Scenes::controls);
        ASSERT_NE(controls, nullptr);
        controls->switchButton->button->click();
        world_->host().run(3);
        keepShot(shot + "-controls-gamepad");
        expectTabLabelsOverControlsPanel("gamepad page");
        controls->switchButton->button->click();
        world_->host().run(3);
    }
}

class TextFitAtZoom1 : public ZoomTextFitTest<1> {};
class TextFitAtZoom2 : public ZoomTextFitTest<2> {};
class TextFitAtZoom3 : public ZoomTextFitTest<3> {};
class TextFitAtZoom4 : public ZoomTextFitTest<4> {};
TEST_F(TextFitAtZoom1, TabLabelsHintPlateAndControlsPanelStayClear) { checkAtZoom(); }
TEST_F(TextFitAtZoom2, TabLabelsHintPlateAndControlsPanelStayClear) { checkAtZoom(); }
TEST_F(TextFitAtZoom3, TabLabelsHintPlateAndControlsPanelStayClear) { checkAtZoom(); }
TEST_F(TextFitAtZoom4, TabLabelsHintPlateAndControlsPanelStayClear) { checkAtZoom(); }

}  // namespace
