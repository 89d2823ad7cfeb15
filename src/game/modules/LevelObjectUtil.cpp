/*
 * Static helpers shared by level objects. The property readers look a key up in the PropertyTable
 * and turn an absent key into nullopt, a null Value, false or the caller's fallback. The lock
 * helpers build the item and the refusal key from the properties. The scene helpers reach the
 * in-game scene through the module's entity or through GameScene::i.
 */
#include "game/modules/LevelObjectUtil.hpp"

#include <algorithm>
#include <cctype>

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/Regex.hpp"
#include "platform/engine/EngineSound.hpp"

namespace modules {

namespace {

// A space and the ASCII controls 9 to 13 (tab through carriage return) count as blank when
// trimming.
bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::optional<std::string> LevelObjectUtil::text(const PropertyTable& properties, std::string_view key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return std::nullopt;
    return found->second;
}

platform::core::Value LevelObjectUtil::textValue(const PropertyTable& properties, std::string_view key) {
    const auto found = properties.find(key);
    return found == properties.end() ? platform::core::Value() : platform::core::Value(found->second);
}

std::string LevelObjectUtil::lineBreaks(const std::string& text) {
    static const platform::core::Regex mark("\\\\n", "i");
    return mark.replaceAll(text, "\n");
}

bool LevelObjectUtil::has(const PropertyTable& properties, std::string_view key) {
    return properties.find(key) != properties.end();
}

std::int32_t LevelObjectUtil::integer(const PropertyTable& properties, std::string_view key, std::int32_t fallback) {
    const auto found = properties.find(key);
    if (found == properties.end()) return fallback;
    // A text that does not parse also gives the fallback, so "abc" with a fallback of 5 gives 5.
    return platform::core::NumberText::parseInt(found->second).value_or(fallback);
}

std::optional<std::vector<std::string>> LevelObjectUtil::conditionList(const PropertyTable& properties,
                                                                       std::string_view key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return std::nullopt;
    std::vector<std::string> items;
    std::string_view rest = found->second;
    while (true) {
        const auto comma = rest.find(',');
        // Only the ends of each item are trimmed, so " a , b" gives {"a", "b"}. An empty text
        // gives one empty item, and "a," gives {"a", ""}.
        items.push_back(trimmed(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return items;
}

bool LevelObjectUtil::conditionsHold(const std::optional<std::vector<std::string>>& conditions) {
    // A present list, even an empty one, is decided by Util::canActivate.
    return !conditions || Util::canActivate(*conditions);
}

bool LevelObjectUtil::isHero(const EntityRef& entity) { return entity && entity->hasFast<PlayerModule>(); }

std::shared_ptr<scenes::GameScene> LevelObjectUtil::gameOf(const Module& module) {
    // A parent whose game pointer has expired falls back to the current scene.
    if (module.parent)
        if (auto game = module.parent->game.lock()) return game;
    return scenes::GameScene::i;
}

LevelObjectUtil::LockItem LevelObjectUtil::lockItem(const PropertyTable& properties) {
    const auto name = text(properties, "item");
    // Without an "item" property the default LockItem applies: the key and "#NEED_KEY".
    if (!name) return {};
    const auto record = Progress::artefacts.get(*name).as<scenes::ArtefactInfo>();
    // An unknown artefact name throws instead of falling back to the key.
    if (!record) throw platform::core::Error("No artefact named \"" + *name + "\"");
    return {utils::structs::InventoryItem::TArtefact(record), needId(*name)};
}

std::string LevelObjectUtil::needId(const std::string& artefactName) {
    std::string upper = artefactName;
    // Upper-casing goes byte by byte through unsigned char, so in the C locale only ASCII letters
    // change: "gem" gives "#NEED_GEM".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "#NEED_" + upper;
}

void LevelObjectUtil::refuse(const std::string& needId) {
    // The banner needs an in-game scene, but the sound plays even without one.
    if (const auto game = scenes::GameScene::i) game->showText(LocaleImpl::get(needId));
    playCached("no_item");
}

void LevelObjectUtil::playCached(const std::string& name) {
    visuals::SfxModule::playSound(platform::core::Value(utils::SoundUtil::cachedSfx(name)), 1.0);
}

void LevelObjectUtil::showEffect(const std::shared_ptr<objects::Effect>& effect) {
    const auto game = scenes::GameScene::i;
    if (!game || !effect) return;
    game->add(effect);
    game->updateLists(true);
}

}  // namespace modules
