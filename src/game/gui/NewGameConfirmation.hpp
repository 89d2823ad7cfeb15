#pragma once
// The yes/no popup shown before a new game wipes the progress (from the title menu and from the
// pause screen). It is made on first use and reused; it opens a modal layer of the focus
// controller with the no button focused, and closes it again.
//
// The popup remembers the scene it was put into, so that closing it always takes its entities
// out of that scene, even when another scene has become current meanwhile; showing it while it
// is already shown changes nothing.

#include <functional>
#include <memory>
#include <vector>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/gui/shared/Button.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineScene.hpp"

namespace gui {

class NewGameConfirmation : public platform::core::Object {
    PM_CLASS(NewGameConfirmation)
public:
    NewGameConfirmation();

    /// Puts the popup into the current scene with the no button focused.
    static void show();
    /// Takes the popup away and restores the layer below.
    static void hide();
    /// Closes the popup, wipes the progress, then runs resetClickHandler.
    void onAccept();
    /// Closes the popup.
    void onCancel();

    /// The background, the no button, the yes button, the question text.
    std::vector<std::shared_ptr<platform::engine::EngineEntity>> gui;
    /// The selectables of the no button and the yes button.
    std::vector<std::shared_ptr<components::ButtonComponent>> buttons;
    std::shared_ptr<shared::Button> yes;
    std::shared_ptr<shared::Button> no;
    /// Runs after a confirmed reset; the title menu sets its own hide here.
    std::function<void()> resetClickHandler;

    /// The popup lies in front of every screen it opens over (the pause screen's rows and the
    /// title menu sit on layers 0 to 5, and the engine draws higher layers first): its panel on
    /// BACKGROUND_LAYER, its question and buttons on CONTENT_LAYER in front of the panel.
    static constexpr int BACKGROUND_LAYER = -1;
    static constexpr int CONTENT_LAYER = -2;

    /// The single popup; null until first shown.
    static inline std::shared_ptr<NewGameConfirmation> i;
    /// The popup is on screen.
    static inline bool shown = false;

private:
    /// The scene the popup's entities were added to.
    std::weak_ptr<platform::engine::EngineScene> scene_;
};

}  // namespace gui
