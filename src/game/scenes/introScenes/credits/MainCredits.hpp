#pragma once
// One person's card in the credits: the lines of "info" fly in word by word (the first word of
// a line from the left, the others from the right edge), the "author" name rises from the
// bottom beside the widest line, the "portrait" picture slides in from the right and its
// "_icon" picture drops onto the name; the card closes by itself two seconds after the icon
// starts. Shown again (after going back), the card plays its animation anew.

#include <memory>

#include "game/scenes/introScenes/ICutscene.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes::introScenes::credits {

class MainCredits : public platform::core::Object, public ICutscene {
    PM_CLASS(MainCredits)
public:
    /// Seconds between two words, and the extra waits before the name, portrait and icon.
    static constexpr double WORD_DELAY = 0.2;
    static constexpr double MOTION_TIME = 0.5;
    static constexpr std::int32_t BACKGROUND = 0x18211B;

    MainCredits() = default;

    void init(CutsceneMenu& menu, const platform::core::Value& args) override;
    void show() override;
    void hide() override;
    /// The card's closing alarm: the player's next command.
    void close();

    CutsceneMenu* owner = nullptr;
    std::shared_ptr<platform::engine::EngineEntity> disp;

private:
    /// Lays the card out and arms every animation on a fresh disp.
    void build();
    platform::core::Value args_;
    bool shown_ = false;
};

}  // namespace scenes::introScenes::credits
