#pragma once
// A program part for the player's tests ("test.RecordingPart"): it records the calls the player
// makes and the arguments it was given; tests end it through its owner.

#include <string>
#include <vector>

#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace cutscenetest {

/// A program part that records what the player asks of it.
class RecordingPart : public platform::core::Object, public scenes::introScenes::ICutscene {
    PM_CLASS(RecordingPart)
public:
    void init(scenes::CutsceneMenu& menu, const platform::core::Value& args) override {
        owner = &menu;
        this->args = args;
        calls.push_back("init");
    }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
    scenes::CutsceneMenu* owner = nullptr;
    platform::core::Value args;
    std::vector<std::string> calls;
};

/// How often "test.CountedObject", a registered class that is no cutscene part, was made.
int countedObjectsMade();

}  // namespace cutscenetest
