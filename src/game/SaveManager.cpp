/*
 * Keeps the save record in the store and starts play from it. During the boot, loadSettings
 * applies the record's settings or the defaults. At the end of the boot, load empties the
 * room-save maps, refills them and every room from the record, then resumes the saved room or
 * plays the intro, whose end calls bootGame. save writes the record back and leaves progress out
 * until roomEntered is set. resetProgress strips progress from the store and from memory, then
 * calls load so the intro runs again. currentRecord is the one version-and-settings check that
 * loadSettings and load share.
 */
#include "game/SaveManager.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/MemoryControl.hpp"
#include "platform/core/TraceLog.hpp"

PM_REGISTER_CLASS(SaveManager, "SaveManager", platform::core::Object) {
    using platform::core::Value;
    // Scripts get only getters for so, localStates and globalStates; loadSequence alone has a
    // setter, which takes any value through toBool.
    c.staticField("so", [] { return Value(SaveManager::so); });
    c.staticField("localStates", [] { return Value(SaveManager::localStates); });
    c.staticField("globalStates", [] { return Value(SaveManager::globalStates); });
    c.staticField("loadSequence", [] { return Value(SaveManager::loadSequence); },
                  [](const Value& v) { SaveManager::loadSequence = v.toBool(); });
    c.staticMethod("save", &SaveManager::save);
    c.staticMethod("loadSettings", &SaveManager::loadSettings);
    c.staticMethod("load", &SaveManager::load);
    c.staticMethod("resetProgress", &SaveManager::resetProgress);
    c.staticMethod("bootGame", &SaveManager::bootGame);
    c.staticMethod("showIntro", &SaveManager::showIntro);
}

using platform::core::ByteBuffer;
using platform::core::Value;

namespace {

/// The fields of the record that hold the game under way; the others are settings and achievements.
constexpr const char* PROGRESS_FIELDS[] = {"localStates", "globalStates", "map", "reset"};

/// The store's record when it is one of this version with settings; null otherwise.
Value currentRecord() {
    // Without a store there is no record, so loadSettings falls back on the defaults and load
    // plays the intro.
    if (!SaveManager::so) return Value();
    const Value data = SaveManager::so->data;
    // Both keys must be present and the version must equal VERSION: a record with version 53, or
    // with version 54 and no settings, counts as none.
    if (!data.has("settings") || !data.has("version") || !(data.get("version") == Value(SaveManager::VERSION)))
        return Value();
    return data;
}

/// An object with one field per room save of the map.
Value statesObject(const platform::core::TextKeyMap& states) {
    // A new object is built on each call, so a room removed from the map since the last save is
    // absent from it.
    Value object = Value::object();
    for (const auto& [name, stream] : states.entries()) object.set(name, stream);
    return object;
}

/// The room saves of a record's object into the map; values that are no byte buffers are passed
/// over.
void readStates(const Value& object, platform::core::TextKeyMap& states) {
    // A missing field reads as null and leaves the map as it was; load empties the maps before
    // calling this.
    if (!object.isObject()) return;
    for (const std::string& name : platform::core::FieldAccess::fields(object)) {
        const Value stream = object.get(name);
        if (stream.isBytes()) states.set(name, stream);
    }
}

// Returns null both for a name that is not text and for a name the world map index does not hold,
// so a saved room that has gone is handled like a missing one.
std::shared_ptr<scenes::MapNode> roomNamed(const Value& name) {
    if (!name.isText()) return nullptr;
    return scenes::MapMenu::index.get(name.asText()).as<scenes::MapNode>();
}

/// The room named by "entryPoint" of the global configuration; an Error naming the file and the
/// key when there is no such room.
std::shared_ptr<scenes::MapNode> entryRoom() {
    const Value name = Main::globalConfig.get("entryPoint");
    const std::string where = "assets/globalConfig.json: \"entryPoint\" ";
    // The checks run in turn so that the message names the cause: a missing key, then a value that
    // is not text, then a text naming no room.
    if (name.isNull()) throw platform::core::Error(where + "is missing: no room to start in");
    if (!name.isText()) throw platform::core::Error(where + "is no room name but " + name.toText());
    if (const auto room = roomNamed(name)) return room;
    throw platform::core::Error(where + "names no room of the world map: \"" + name.asText() + "\"");
}

scenes::GameScene& gameScene() {
    // Throws instead of returning null, because load, bootGame and resetProgress cannot go on
    // without the scene.
    if (!scenes::GameScene::i) throw platform::core::Error("SaveManager: the in-game scene was not made");
    return *scenes::GameScene::i;
}

/// A notice on the HUD; it shows once the in-game scene is current.
void notifyPlayer(const char* key) {
    const auto game = scenes::GameScene::i;
    // With no game scene, or a scene without its gui, the notice is dropped.
    if (game && game->gui) game->gui->showNotice(LocaleImpl::get(key));
}

void playIntro() {
    // When Scenes::intro returns null no callback is set; otherwise bootGame becomes the
    // cutscene's done callback.
    const auto intro = SaveManager::showIntro();
    if (intro) intro->doneCallback = &SaveManager::bootGame;
}

}  // namespace

void SaveManager::save() {
    if (!so) return;
    const Value data = so->data;
    Value settings = Value::object();
    scenes::SettingsRecord::save(settings);
    // Version, settings and achievements are written on every save, even before play begins.
    data.set("version", Value(VERSION));
    data.set("settings", settings);
    Value achievements = Value::object();
    scenes::AchievementsMenu::save(achievements);
    data.set("achievements", achievements);
    if (roomEntered) {
        data.set("localStates", statesObject(*localStates));
        data.set("globalStates", statesObject(*globalStates));
        const auto game = scenes::GameScene::i;
        // "map" is written only when there is an active map; otherwise the previous "map" value
        // stays in the record.
        if (game && game->activeMap) data.set("map", Value(game->activeMap->name));
        // "reset" is always rewritten. It becomes null when there is no scene, no singleton saver
        // or no stream, and load then restores no singleton state.
        const auto own = game && game->singletoneReset ? game->singletoneReset->get_stream() : nullptr;
        data.set("reset", own ? Value(own) : Value());
    } else if (const auto fields = data.isObject() ? data.asObject() : nullptr) {
        // No game is under way yet: a record with room saves would resume play and skip the intro.
        for (const char* field : PROGRESS_FIELDS) fields->remove(field);
    }
    // A flush returning 0 counts as success. Any other result is traced each time, but the player
    // sees it only on the first failure since the last success.
    if (so->flush() == 0) {
        saveFailureShown = false;
        return;
    }
    PM_TRACE("Saving failed: the game goes on");
    if (saveFailureShown) return;
    saveFailureShown = true;
    notifyPlayer("#SAVE_FAILED");
}

void SaveManager::loadSettings() {
    const Value record = currentRecord();
    // An empty data object means there was no save, so nothing is set aside for it.
    if (so && record.isNull() && so->data.size() > 0) {
        PM_TRACE("The save record is of another version or has no settings: it is kept aside and a new game starts",
                 so->data.get("version"));
        so->keepAside();
    }
    // The flag is also raised when the store reports a new game beside old files, even with empty
    // data; load shows the notice and clears the flag.
    if (so && record.isNull() && (so->newGameBesideOldFiles() || so->data.size() > 0)) unusableSaveKept = true;
    if (record.isNull())
        scenes::SettingsRecord::defaultSettings();
    else
        scenes::SettingsRecord::loadSettings(record.get("settings"));
}

void SaveManager::load() {
    // Emptying the maps first ensures that room saves from an earlier load, such as the one
    // resetProgress calls, do not survive into this one.
    roomEntered = false;
    localStates->clear();
    globalStates->clear();
    const Value data = currentRecord();
    if (data.isNull()) {
        PM_TRACE("CLEAN SAVESTATE");
        PM_TRACE("No savegame present.");
        playIntro();
    } else {
        scenes::OptionsMenu::load(data.get("settings"));
        scenes::AchievementsMenu::load(data.get("achievements"));
        readStates(data.get("localStates"), *localStates);
        readStates(data.get("globalStates"), *globalStates);
        // Runs only after both maps are refilled. Every MapNode of the index is restored, not just
        // the saved room.
        for (const auto& [name, node] : scenes::MapMenu::index.entries())
            if (const auto room = node.as<scenes::MapNode>()) room->restore();

        // A current record without globalStates was written before play began, because save
        // removes that field then; it plays the intro like having no record.
        if (data.has("globalStates")) {
            scenes::GameScene& game = gameScene();
            if (const auto room = roomNamed(data.get("map"))) {
                try {
                    const Value own = data.get("reset");
                    // The scene's own save is loaded before loadMap; a "reset" that is not a byte
                    // buffer loads as no stream.
                    game.singletoneReset->set_stream(own.isBytes() ? own.asBytes() : nullptr);
                    game.singletoneReset->load(game.singletoneObjects, nullptr, true);
                    game.loadMap(room);
                } catch (const platform::core::EOFError& e) {
                    PM_TRACE(std::string("The saved game is damaged: ") + e.what() + "; the room \"" + room->name +
                             "\" starts afresh");
                    room->clean();
                    localStates->remove(room->name);
                    globalStates->remove(room->name);
                    game.singletoneReset->set_stream(nullptr);
                    game.loadMap(room);
                }
            } else {
                // A saved room name that no longer exists starts play in the entry room with no
                // singleton state, while the other rooms' saves are kept.
                game.singletoneReset->set_stream(nullptr);
                game.loadMap(entryRoom());
            }
        } else {
            PM_TRACE("GlobalState == null");
            PM_TRACE("No savegame present.");
            playIntro();
        }
    }
    // Checked after both branches, so the notice raised during loadSettings comes once, whichever
    // way play starts.
    if (unusableSaveKept) {
        unusableSaveKept = false;
        notifyPlayer("#SAVE_UNREADABLE");
    }
    // The memory report follows a full collection, as every such report does.
    platform::core::MemoryControl::collect(true);
    Util::allocTrace("Post load()");
}

void SaveManager::bootGame() {
    scenes::GameScene::noMainMenu = true;
    gui::GuiController::clicksound = true;
    // A new game goes straight into play: a title menu still marked shown (the new game was
    // confirmed on the pause screen opened over it) is taken down, so it does not come back.
    scenes::GameScene& game = gameScene();
    if (game.mainMenu && game.mainMenu->shown) game.mainMenu->hide();
    // entryRoom throws when the configuration names no usable room, so a bad "entryPoint" stops
    // bootGame here, after the title menu has been hidden.
    game.loadMap(entryRoom());
}

std::shared_ptr<scenes::CutsceneMenu> SaveManager::showIntro() { return Scenes::intro(scenes::GameScene::i); }

// The order matters: the store is cleared and flushed first, and load comes last, so it finds no
// globalStates and plays the intro.
void SaveManager::resetProgress() {
    utils::SoundUtil::stopMusic(true);
    if (so) {
        // Only the progress fields are removed; version, settings and achievements stay in the
        // record.
        if (const auto data = so->data.isObject() ? so->data.asObject() : nullptr)
            for (const char* field : PROGRESS_FIELDS) data->remove(field);
        so->flush();
    }
    scenes::GameScene& game = gameScene();
    if (game.player) game.player->marioMode = false;
    // Every artefact record in the map is marked not obtained; entries that are not ArtefactInfo
    // are passed over.
    for (const auto& [name, record] : Progress::artefacts.entries())
        if (const auto info = record.as<scenes::ArtefactInfo>()) info->obtained = false;
    for (const auto& [name, node] : scenes::MapMenu::index.entries())
        if (const auto room = node.as<scenes::MapNode>()) room->clean();
    if (Progress::inventory) Progress::inventory->clear();
    Progress::hasJump = false;
    Progress::memo.clear();
    scenes::DiaryMenu::reset();
    // The game scene is made current again when another scene is showing, before the hero is reset
    // and load runs.
    if (Main::instance && Main::instance->get_scene() != scenes::GameScene::i) Main::instance->set_scene(scenes::GameScene::i);
    if (const auto hero = game.player) {
        hero->reset();
        hero->changeWeapon(modules::structs::PlayerWeapon::None, true);
        // Reverse gravity is switched off only when it is on, and the grid position goes back to
        // 0, 0; either step is skipped when the hero lacks that module.
        if (hero->grav && hero->grav->get_reverseGravity()) hero->grav->set_reverseGravity(false);
        if (hero->grid) hero->grid->setGrid(0, 0);
        // Clearing every lock reason frees the hero's input, whatever had held it.
        hero->inputLockReasons.clear();
    }
    load();
}
