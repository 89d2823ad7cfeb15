#pragma once
// Helpers that the level objects share: reading their map-object properties (texts, integers,
// presence flags, condition lists), recognising the hero, the item a lock needs and taking it
// from the inventory, the refusal on the banner, playing a cached effect sound, showing a
// one-shot effect in the in-game scene at once, and listeners that outlive their object safely.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/Callback.hpp"

namespace objects {
class Effect;
class ModularEntity;
}  // namespace objects
namespace scenes {
class GameScene;
}

namespace modules {

class LevelObjectUtil {
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    // ---- map-object properties

    /// The property's text, or none when the object does not have it.
    static std::optional<std::string> text(const PropertyTable& properties, std::string_view key);
    /// The property's text as a script value: null when the object does not have it.
    static platform::core::Value textValue(const PropertyTable& properties, std::string_view key);
    /// The text with every backslash followed by "n" or "N" turned into a line break.
    static std::string lineBreaks(const std::string& text);
    /// The object has the property (for properties that act by presence alone).
    static bool has(const PropertyTable& properties, std::string_view key);
    /// The property read by the integer rule of the map data ("0x" hexadecimal accepted); an
    /// absent property, or a text without a number, gives `fallback`.
    static std::int32_t integer(const PropertyTable& properties, std::string_view key, std::int32_t fallback = 0);
    /// A condition list: the text split at "," with each item trimmed; none when absent.
    static std::optional<std::vector<std::string>> conditionList(const PropertyTable& properties,
                                                                 std::string_view key);
    /// Whether every condition of the list holds (an absent list passes).
    static bool conditionsHold(const std::optional<std::vector<std::string>>& conditions);

    // ---- the hero and the scene

    /// The entity is the hero (it carries a PlayerModule).
    static bool isHero(const EntityRef& entity);
    /// The in-game scene of the module's entity, else the current one; null when there is none.
    static std::shared_ptr<scenes::GameScene> gameOf(const Module& module);

    // ---- locks, items and refusals

    /// What opens a lock: the key, or the artefact the property "item" names, and the locale key
    /// of the refusal text ("#NEED_KEY", or "#NEED_" + the upper-cased artefact name).
    struct LockItem {
        utils::structs::InventoryItem item = utils::structs::InventoryItem::TKey();
        std::string needId = "#NEED_KEY";
    };
    /// The lock item of the properties: the key without "item", else the artefact of that name
    /// (core::Error when no artefact record has that name).
    static LockItem lockItem(const PropertyTable& properties);
    /// The locale key of the refusal text for an artefact name.
    static std::string needId(const std::string& artefactName);
    /// The refusal: the text of the locale key (context "data") on the banner of the in-game
    /// scene and the effect "no_item".
    static void refuse(const std::string& needId);

    // ---- sounds and effects

    /// Plays the cached effect sound of that name with the default volume.
    static void playCached(const std::string& name);
    /// Adds the effect to the in-game scene and applies the scene's pending additions at once, so
    /// that it shows in this frame; nothing without an in-game scene.
    static void showEffect(const std::shared_ptr<objects::Effect>& effect);

    // ---- listeners

    /// A listener that calls the method while the object exists (it holds the object weakly),
    /// with the identity of the bound method, so that it can be removed again by a new call.
    template <class T, class... Args>
    static platform::core::Callback<Args...> guarded(T* object, void (T::*method)(Args...)) {
        std::weak_ptr<platform::core::Object> weak = object->weak_from_this();
        return platform::core::Callback<Args...>::withKey(
            [weak, method](Args... args) {
                if (auto self = weak.lock()) (static_cast<T&>(*self).*method)(args...);
            },
            platform::core::CallbackKey::member(static_cast<const void*>(object), method));
    }
};

}  // namespace modules
