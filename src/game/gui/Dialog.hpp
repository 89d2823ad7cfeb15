#pragma once
// The conversation box of the in-game scene, made once by the scene: a panel that drops in from
// the top with a portrait at its left, reveals each page one code point per frame while a
// chatter pool loops (or the page's recorded voice line plays), and steps page by page on a click
// or key. A bar at the bottom offers to skip the whole conversation. For shops the same box asks
// a yes/no question: one page with an accept and a deny button, the answer left in `accepted`.
//
// Every letter is shown in capitals; letters that are capitals in the page text are tinted in a
// second colour. The box holds the hero with the lock reason "dialog" from opening until the
// frame after it starts to close. Closing also ends a page still being revealed and its chatter,
// so nothing of one conversation runs on into the next.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ScalableGraphic.hpp"
#include "platform/core/Callback.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace platform::engine {
class EngineSound;
}

namespace gui {

class Dialog : public platform::core::Object {
    PM_CLASS(Dialog)
public:
    using Handler = platform::core::Callback<>;
    using Step = void (Dialog::*)();
    using SoundPtr = std::shared_ptr<platform::engine::EngineSound>;

    static constexpr double REST_X = 19;
    static constexpr double REST_Y = 47;
    static constexpr double ENTER_Y = -50;
    static constexpr double LEAVE_Y = 160;
    static constexpr double SKIP_Y = 135;
    static constexpr double SLIDE_TIME = 1.0;
    static constexpr int TEXT_WIDTH = 156;
    static constexpr std::int32_t TEXT_COLOR = 0xD97D3C;
    static constexpr std::int32_t CAPITAL_COLOR = 0xAA3D80;

    Dialog();

    /// Opens a conversation with the pages and the portrait name; nothing while the box is open.
    void show(std::vector<std::string> texts, const std::string& icon);
    /// Opens a yes/no question; nothing while the box is open.
    void showAccept(std::vector<std::string> texts, const std::string& icon);
    void setVoices(const std::vector<SoundPtr>& voices);
    void setDiary(const std::string& name);
    void setLocaleKeys(const std::vector<std::string>& keys);
    /// Closes the box: at once when immediate, else after its slide out.
    void hide(bool immediate = false);
    /// The per-frame step while the box is shown.
    void update();

    // Steps of the box.
    void showTexts(std::vector<std::string>& texts, const std::string& icon);
    void onShow();
    void showNext();
    void showLetter(int count = 1);
    void autoshowNextLetter();
    void processNextStandart();
    void processAccept() {}
    void updateStandart();
    void updateAccept();
    void updateSkipAll();
    void onSkipAll();
    std::string getSkipButton() const;
    void onAccept();
    void onDeny();
    void onHide();
    void unlockPlayer();
    /// The page being revealed has code points still hidden.
    bool revealing() const;

    bool busy = false;
    Handler onComplete;
    bool accepted = false;
    std::shared_ptr<platform::engine::EngineEntity> gui;
    std::shared_ptr<render::ExtGraphiclist> graphics;
    std::shared_ptr<render::ExtStamp> close;
    std::shared_ptr<render::ExtSprite> next;
    std::shared_ptr<components::SimpleBox> btn;
    bool proceedDisabled = false;
    std::shared_ptr<platform::engine::EngineEntity> skipAll;
    std::shared_ptr<components::ComposedButton> skipAllBtn;
    std::shared_ptr<render::BlitText> skipAllText;
    std::shared_ptr<render::ScalableGraphic> skipAllBG;
    std::shared_ptr<render::ScalableGraphic> skipAllBGHover;
    std::shared_ptr<components::ComposedButton> accept;
    std::shared_ptr<components::ComposedButton> deny;
    std::shared_ptr<render::BlitText> text;
    /// The pages still to show, word-wrapped.
    std::vector<std::string> texts;
    /// Page keys set by setLocaleKeys, or none.
    std::optional<std::vector<std::string>> keys;
    /// The page being revealed, as code points; none before the first page.
    std::optional<std::u32string> tmpText;
    int tmpCaret = 0;
    std::shared_ptr<render::SizedGraphic> icon;
    /// The portrait's name of the conversation last opened.
    std::string iconName;
    /// The pages of the conversation last opened, as given (after the page keys and the font
    /// page), before word wrapping.
    std::vector<std::string> lines;
    /// Recorded lines, one per page; none when the conversation has no voice.
    std::optional<std::vector<SoundPtr>> voices;
    SoundPtr voice;
    std::optional<std::string> diary;
    std::string font = "hooge";
    std::string activeSound = "dialog";
    std::string dialogSound = "dialog";
    Step updateFn = &Dialog::updateStandart;
    Step processNext = &Dialog::processNextStandart;
    bool soundMode = true;
    bool shown = false;
    Handler onTextShown;

private:
    /// The answer buttons: a page still being revealed is shown whole, else the box closes with
    /// `accepted` set to `yes`.
    void answer(bool yes);
    /// Takes the box off the in-game scene and runs onComplete once (cleared before the call).
    void leaveAndComplete();
    /// Tweens the y of an entity on the in-game scene's tweener.
    void slide(const std::shared_ptr<platform::engine::EngineEntity>& entity, double toY,
               double (*ease)(double), Step completion);
    /// Keeps queued steps from running on a box that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    /// Keeps a queued reveal step from running on after the page it was queued for has closed.
    int revealId_ = 0;
};

}  // namespace gui
