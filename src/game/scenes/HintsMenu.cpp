/*
 * Builds the hints screen once and runs it each time it is shown. The constructor lays out the
 * background, the control legend, a scroll list of hint pictures and the name and description
 * texts. Selecting in the list calls showHint, which records hintCaret and fills the two texts.
 * begin gathers the focusable buttons and scrolls the list back to hintCaret; end clears the focus
 * controller.
 */
#include "game/scenes/HintsMenu.hpp"

#include "game/Boot.hpp"
#include "game/Scenes.hpp"
#include "game/LocaleImpl.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(scenes::HintsMenu, "scenes.HintsMenu", scenes::MenuScene) {
    using T = scenes::HintsMenu;
    c.field("hintCaret", &T::hintCaret);
    c.method("showHint", &T::showHint);
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
}

namespace scenes {

HintsMenu::HintsMenu() {
    addGraphic(utils::ImageUtil::stamp("assets/gui/hints/back.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();

    struct LegendLine {
        const char* key;
        int x, y;
    };
    // Two columns of legend lines, at x 30 and 173, each with one line at y 44 and one at y 60.
    for (const LegendLine& line : {LegendLine{"#HINTS_JUMP", 30, 44}, LegendLine{"#HINTS_USE", 30, 60},
                                   LegendLine{"#HINTS_MOVEMENT_HORIZONTAL", 173, 44},
                                   LegendLine{"#HINTS_MOVEMENT_VERTICAL", 173, 60}}) {
        const auto size = render::BlitText::calculateDimensions(line.key, "hooge");
        auto text = std::make_shared<render::BlitText>("hooge", size.x, size.y, -1, -1);
        // Tinted first: the tint applies to the glyphs as the text is laid out.
        text->set_color(LEGEND_COLOR);
        text->listenLocale(line.key);
        addGraphic(text, LEGEND_LAYER, line.x, line.y);
        legend.push_back(text);
    }

    // The screen's hint list is taken from Boot::hints here, once, when the screen is built.
    hints = Boot::hints;
    render::ExtGraphiclist::GraphicArray images;
    for (const auto& hint : hints) {
        // A hint without a picture keeps its place in the row with an empty one.
        if (hint->image)
            images.push_back(hint->image);
        else
            images.push_back(std::make_shared<render::ExtGraphiclist>());
    }
    list = std::make_shared<gui::components::ScrollList>(LIST_Y, *this);
    list->setList(images);
    // A selection in the list reports its index to showHint.
    list->onSelect.add(platform::core::Callback<int>::bind(this, &HintsMenu::showHint));

    hintName = std::make_shared<render::BlitText>("hooge", 64, 10, -1, 0);
    hintName->align = render::Align::Center;
    hintName->set_color(NAME_COLOR);
    addGraphic(hintName, 0, 96, 104);
    hintDesc = std::make_shared<render::BlitText>("hooge", 256, 64, 0, 0);
    hintDesc->align = render::Align::Center;
    hintDesc->set_color(LEGEND_COLOR);
    addGraphic(hintDesc, 0, 0, DESC_Y);

    // This also sets hintCaret, so the first begin scrolls the list to the main hint.
    showHint(Boot::hintMain);
}

HintsMenu::~HintsMenu() {
    // The removal matches the listener added in the constructor, since both name the same object
    // and method.
    list->onSelect.remove(platform::core::Callback<int>::bind(this, &HintsMenu::showHint));
}

std::shared_ptr<HintsMenu> HintsMenu::create() {
    auto screen = std::make_shared<HintsMenu>();
    i = screen;
    Scenes::hints = screen;
    return screen;
}

void HintsMenu::showHint(int index) {
    hintCaret = index;
    // An index out of range, such as -1 or hints.size(), clears both texts, but hintCaret still
    // keeps that index and begin passes it on to the list.
    if (index < 0 || index >= static_cast<int>(hints.size())) {
        hintName->set_text(std::nullopt);
        hintDesc->set_text(std::nullopt);
        return;
    }
    const std::string& name = hints[static_cast<std::size_t>(index)]->name;
    // For a hint named "dash" the keys are "#hint_dash_name" and "#hint_dash_desc".
    hintName->set_text(LocaleImpl::get("#hint_" + name + "_name", "auto"));
    hintDesc->set_text(LocaleImpl::get("#hint_" + name + "_desc", "auto"));
}

void HintsMenu::begin() {
    // The tab bar, the back button and the two list arrows are gathered between GuiLinker::begin
    // and end as the screen's focusable set.
    gui::GuiLinker::begin();
    menuBar->inject(this);
    menuBar->injectBack(this);
    if (gui::GuiLinker::buttons) {
        gui::GuiLinker::buttons->push_back(list->left->button);
        gui::GuiLinker::buttons->push_back(list->right->button);
    }
    gui::GuiLinker::end();
    if (gui::GuiController::i) {
        gui::GuiController::i->deselectable = false;
        gui::GuiController::i->select(list->right->button.get());
    }
    // Scrolls the list back to the hint shown last.
    list->switchTo(hintCaret);
    MenuScene::begin();
}

void HintsMenu::end() {
    if (gui::GuiController::i) gui::GuiController::i->clear();
    // Calls EngineScene::end directly after clearing the focus controller, not MenuScene::end.
    platform::engine::EngineScene::end();
}

void HintsMenu::update() {
    MenuScene::update();
    list->update();
}

}  // namespace scenes
