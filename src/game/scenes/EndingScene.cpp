/*
 * Builds the end-of-demo text centred across the screen width, and fades it in frame by frame
 * after each begin.
 */
#include "game/scenes/EndingScene.hpp"

#include <algorithm>

#include "game/Scenes.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(scenes::EndingScene, "scenes.EndingScene", scenes::SceneWrapper) {
    using T = scenes::EndingScene;
    c.field("text", &T::text);
    c.staticField("i", [] { return platform::core::Value(T::i); });
}

namespace scenes {

EndingScene::EndingScene() {
    // The text is as wide as the screen and centred in it; it is placed on layer 0 at y = height /
    // 2 - 50.
    text = std::make_shared<render::BlitText>("informaion", platform::engine::EngineGlobals::width, 100, 0, 0);
    text->align = render::Align::Center;
    addGraphic(text, 0, 0, platform::engine::EngineGlobals::height / 2 - 50);
    text->set_text(TEXT);
}

std::shared_ptr<EndingScene> EndingScene::create() {
    // Replaces any earlier instance held in i.
    i = std::make_shared<EndingScene>();
    return i;
}

void EndingScene::begin() {
    if (Scenes::global) Scenes::global->setBackgroundColor(BACKGROUND, true);
    // Setting alpha to 0 here replays the fade every time the scene begins.
    text->alpha = 0;
}

void EndingScene::update() {
    SceneWrapper::update();
    // For example, at 60 frames a second alpha rises by about 1/60 per frame and reaches 1 after
    // one second; min clamps the last step.
    if (text->alpha < 1) text->alpha = std::min(1.0, text->alpha + platform::engine::EngineGlobals::elapsed);
}

}  // namespace scenes
