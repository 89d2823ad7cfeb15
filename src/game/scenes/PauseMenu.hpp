#pragma once
// The pause screen: six full-width text rows (new game, continue, intro, outro, credits, exit)
// under the shared tab bar. The outro row can be chosen only once the memo "enable_outro" is in
// the memo list; it is looked at each time the screen opens.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/MenuScene.hpp"

namespace scenes {

class PauseMenu : public MenuScene {
    PM_CLASS(PauseMenu)
public:
    /// The layer of the screen's background picture, below the rows and the tab bar.
    static constexpr int BACKGROUND_LAYER = 100;
    using Handler = std::function<void()>;

    /// The boot step registers the instance as Scenes::pause.
    PauseMenu();
    ~PauseMenu() override;

    void begin() override;
    void end() override;

    /// The next row (y = 44 + 15 per row made before it), with the handler as its click.
    std::shared_ptr<gui::components::ComposedButton> makeButton(const std::string& text, Handler handler);
    /// Lays the key's localised text into txt in rainbow colours, without a background.
    static void updateRainbow(render::BlitText& txt, const std::string& text);

    void onNewGameClick();
    void onContinueClick();
    void onIntroClick();
    void onOutroClick();
    void onCreditsClick();
    void onExitClick();

    std::shared_ptr<gui::MenuBar> menuBar;
    std::vector<std::shared_ptr<gui::components::ComposedButton>> buttons;
    std::shared_ptr<gui::components::ComposedButton> outro;
    std::shared_ptr<gui::components::ComposedButton> continueBtn;

private:
    struct Recolour {
        std::shared_ptr<render::BlitText> text;
        std::string key;
    };
    std::vector<Recolour> hoverTexts_;
    void recolour();
};

}  // namespace scenes
