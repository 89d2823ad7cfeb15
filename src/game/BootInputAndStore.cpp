// The boot steps "Controls" and "Integration": the input actions and the store client with its
// save store.
#include "game/Boot.hpp"

#include "game/Controls.hpp"
#include "game/JoystickFile.hpp"
#include "game/SaveManager.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

// Defines the input groups of the actions with their default keys and reads the pad settings of
// "joystick.sav" in the current folder (JoystickFile).
void Boot::bootControls() {
    using platform::engine::EngineInput;
    using platform::engine::KeyCodes;
    EngineInput::define("left", {KeyCodes::Left});
    EngineInput::define("right", {KeyCodes::Right});
    EngineInput::define("up", {KeyCodes::Up});
    EngineInput::define("down", {KeyCodes::Down});
    EngineInput::define("jump", {KeyCodes::X});
    EngineInput::define("fire", {KeyCodes::C});
    EngineInput::define("artefacts", {KeyCodes::I});
    EngineInput::define("map", {KeyCodes::M});
    EngineInput::define("hints", {KeyCodes::H});
    EngineInput::define("options", {KeyCodes::O});
    EngineInput::define("diary", {KeyCodes::J});
    EngineInput::define("achievements", {KeyCodes::K});
    EngineInput::define("LT", {KeyCodes::A});
    EngineInput::define("RT", {KeyCodes::D});
    EngineInput::define("back", {KeyCodes::C, KeyCodes::Escape});
    EngineInput::define("pause", {KeyCodes::P});
    EngineInput::define("reset", {KeyCodes::R});
    EngineInput::define("gui", {KeyCodes::Space});

    JoystickFile::load();

    scenes::SettingsRecord::updateMapping();
    modules::visuals::InteractionVisualModule::hotkeyValue = &Controls::hotkeyValue;
}

// Starts the store client, opens the save store "data" in the program's folder once and applies
// its settings.
void Boot::bootIntegration() {
    if (!utils::integrations::IntegrationSteam::init())
        throw platform::core::Error("Integration service initialization error!");
    if (!SaveManager::so) SaveManager::so = utils::CustomSharedObject::getLocal("data", "/");
    SaveManager::loadSettings();
}
