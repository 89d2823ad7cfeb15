#pragma once
// Small helpers that the level objects share: reading their map-object properties (integers,
// condition lists, texts with line-break marks), reaching their in-game scene, deferring a call of
// one of their operations to a later frame without keeping them alive, and playing a cached effect.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Main.hpp"
#include "game/modules/Module.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Callback.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/EngineSound.hpp"

namespace modules::levelobject {

/// The property's text, or none when the object does not have it.
inline std::optional<std::string> text(const PropertyTable& properties, std::string_view key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return std::nullopt;
    return found->second;
}

/// The property's value as a script value: its text, or null when absent.
inline platform::core::Value textValue(const PropertyTable& properties, std::string_view key) {
    const auto found = properties.find(key);
    return found == properties.end() ? platform::core::Value() : platform::core::Value(found->second);
}

inline bool has(const PropertyTable& properties, std::string_view key) { return properties.contains(key); }

/// An integer property: 0 when absent or when the text holds no number.
inline int integer(const PropertyTable& properties, std::string_view key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return 0;
    return platform::core::NumberText::parseInt(found->second).value_or(0);
}

/// A condition list: the text split at "," with every item trimmed.
inline std::vector<std::string> conditionList(std::string_view value) {
    std::vector<std::string> items;
    for (const auto& item : platform::core::TextTools::split(value, ",")) items.push_back(platform::core::TextTools::trim(item));
    return items;
}

/// Every backslash followed by "n" or "N" becomes a line break.
inline std::string lineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == 'N')) {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

/// The in-game scene of the entity (the one it was made for, else the current one); may be null.
inline std::shared_ptr<scenes::GameScene> sceneOf(const objects::ModularEntity* entity) {
    std::shared_ptr<scenes::GameScene> game = entity ? entity->game.lock() : nullptr;
    return game ? game : scenes::GameScene::i;
}

/// A callback of the module's operation that does nothing once the module is gone; callbacks of
/// the same operation on the same module are equal (Main::nextOnce, TypedEvent::remove).
template <class T>
platform::core::Callback<> guarded(T* module, void (T::*method)()) {
    std::weak_ptr<platform::core::Object> weak = module->weak_from_this();
    return platform::core::Callback<>::withKey(
        [weak, method] {
            if (auto self = weak.lock()) (static_cast<T&>(*self).*method)();
        },
        platform::core::CallbackKey::member(module, method));
}

/// Plays the cached sound of the effect at full volume.
inline void playCached(const std::string& name) {
    visuals::SfxModule::playSound(platform::core::Value(utils::SoundUtil::cachedSfx(name)), 1.0);
}

}  // namespace modules::levelobject
