// The level-script host: script names and paths, "this", globals shared between runs, each group
// of script globals, the alarms and tweens scripts start and their cancelling, script errors, and
// the sample world's room script.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/modules/visuals/TextModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "game/scenes/Achievement.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/Scripter.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "platform/core/ErrorOrigin.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineTileAtlas.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "platform/script/ScriptError.hpp"
#include "platform/script/ScriptThrow.hpp"

namespace {

using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::script::ScriptError;
using utils::Scripter;
using utils::structs::InventoryItem;

// Builds one Scripter over a fresh EngineScene for each test, with assets served from memory and
// trace output collected as text. The game's static state (memo, inventory, artefacts, map index,
// achievements and the sound player) is saved, then emptied or replaced, and TearDown puts it
// back. TearDown drops the host first, so anything the host cancels as it goes is cancelled while
// the engine globals are still the ones the test used.
class ScripterTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        EngineGlobals::reset();
        // Each trace message is stored as text and its position is ignored; several tests check
        // the last entry or the number of entries.
        platform::core::TraceLog::setOutput(
            [this](const Value& m, const platform::core::TracePosition*) { traces.push_back(m.toText()); });
        // These six values are restored in TearDown, so no test leaves a memo, an item, an
        // achievement or a map node behind for the next one.
        savedMemo = Progress::memo;
        savedInventory = Progress::inventory;
        savedAchievements = scenes::AchievementsMenu::data;
        savedPlayer = modules::visuals::SfxModule::playSound;
        savedArtefacts = Progress::artefacts;
        savedIndex = scenes::MapMenu::index;
        Progress::memo.clear();
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        Progress::artefacts.clear();
        scenes::MapMenu::index.clear();
        scenes::AchievementsMenu::data.clear();
        // Sounds are not played but recorded: the path of each EngineSound is appended to
        // `played`, and the second argument is ignored.
        modules::visuals::SfxModule::playSound = [this](const Value& sound, double) {
            played.push_back(sound.as<platform::engine::EngineSound>()->path);
        };
        // Clearing both singletons before the host is made means the host is built with no in-game
        // scene, which is why "game" is null in TheHostOffersItsGlobals.
        scenes::GameScene::i = nullptr;
        Scripter::instance = nullptr;
        scene = std::make_shared<platform::engine::EngineScene>();
        host = std::make_shared<Scripter>(scene);
    }

    void TearDown() override {
        host = nullptr;
        Scripter::instance = nullptr;
        scenes::GameScene::i = nullptr;
        scenes::MapMenu::index = savedIndex;
        Progress::artefacts = savedArtefacts;
        Progress::memo = savedMemo;
        Progress::inventory = savedInventory;
        scenes::AchievementsMenu::data = savedAchievements;
        modules::visuals::SfxModule::playSound = savedPlayer;
        EngineGlobals::reset();
        platform::core::TraceLog::setOutput({});
        platform::display::AssetAccess::setInstance(nullptr);
    }

    /// Runs a script text on the host.
    Value run(const std::string& text) { return run(*host, text); }
    // Static so that a second host, not only the fixture's, can run text; the text is parsed in
    // full before any of it executes.
    static Value run(Scripter& on, const std::string& text) {
        return on.executeScript(on.parser.parseString(text));
    }
    /// A global of the host; the text "absent" when there is none.
    Value global(const std::string& name) const {
        // Looks the name up directly in the interpreter's variables, so it sees globals only,
        // never a script's "var" locals.
        auto it = host->interp->variables.find(name);
        return it == host->interp->variables.end() ? Value("absent") : it->second;
    }
    /// Engine frames of 1/16 s (exact in binary) over the global tweener.
    static void advance(double seconds) {
        EngineGlobals::elapsed = 0.0625;
        // With 0.0625 s a frame, advance(0.375) runs 6 frames and advance(0.5) runs exactly 8;
        // since 0.0625 is exact in binary, t hits each multiple without drift, so no extra frame
        // slips in.
        for (double t = 0; t < seconds; t += 0.0625) EngineGlobals::tweener().updateTweens();
    }
    /// An artefact record in Progress::artefacts; with `item` it takes an inventory slot.
    static std::shared_ptr<scenes::ArtefactInfo> addArtefact(const std::string& name, bool item = true) {
        auto record = std::make_shared<scenes::ArtefactInfo>(name);
        // Without an item the artefact is a record only: adding it marks it obtained, but it is
        // never counted and takes no inventory slot.
        if (item) record->item = InventoryItem::TArtefact(record);
        Progress::artefacts.set(name, Value(record));
        return record;
    }
    /// A tile layer entity named "layer_" + name.
    static std::shared_ptr<objects::MapLayer> makeLayer(const std::string& name) {
        auto texture = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(32, 32));
        auto tiles = std::make_shared<render::AtlasTilemap>(std::make_shared<platform::engine::EngineTileAtlas>(texture),
                                                            256, 160, 16, 16);
        // The layer's name is given unprefixed; scripts find it by that same name through
        // getLayer.
        return std::make_shared<objects::MapLayer>(tiles, name);
    }
    void addToScene(const std::shared_ptr<platform::engine::EngineEntity>& entity, const std::string& name) {
        entity->name = name;
        scene->add(entity);
        // The scene's lists are refreshed at once so that name lookups find the new entity in the
        // same test step.
        scene->updateLists();
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<platform::engine::EngineScene> scene;
    std::shared_ptr<Scripter> host;
    // Every message written through TraceLog while the fixture is active.
    std::vector<std::string> traces;
    // The path of every sound asked for through SfxModule::playSound, in order.
    std::vector<std::string> played;
    std::vector<std::string> savedMemo;
    std::shared_ptr<utils::InventoryManager> savedInventory;
    std::vector<std::shared_ptr<scenes::Achievement>> savedAchievements;
    modules::visuals::SfxModule::SoundPlayer savedPlayer;
    platform::core::TextKeyMap savedArtefacts;
    platform::core::TextKeyMap savedIndex;
};

TEST_F(ScripterTest, ScriptNamesResolveToAssetPaths) {
    struct Case {
        const char* name;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"start", "assets/scripts/start.lvs"},
        {"cellar/gate", "assets/scripts/cellar/gate.lvs"},
        {"assets/intro/room.lvs", "assets/intro/room.lvs"},
        {"assets/intro/room", "assets/intro/room"},  // no extension is added to a path
        {"scripts/assets/b", "assets/scripts/scripts/assets/b.lvs"},
        {"Assets/x", "assets/scripts/Assets/x.lvs"},
    };
    // Only a name that begins with lowercase "assets/" is used as a path, unchanged and with no
    // extension; any other name, even "Assets/x" or "scripts/assets/b", gets "assets/scripts/"
    // before it and ".lvs" after it.
    for (const auto& c : cases) EXPECT_EQ(Scripter::scriptPath(c.name), c.path) << c.name;

    assets->put("assets/scripts/start.lvs", "'from scripts'");
    assets->put("assets/intro/room.lvs", "'from intro'");
    // runScript returns the value of the script's last expression.
    EXPECT_EQ(host->runScript("start", Value()), Value("from scripts"));
    EXPECT_EQ(host->runScript("assets/intro/room.lvs", Value()), Value("from intro"));
}

TEST_F(ScripterTest, AMissingScriptDoesNothing) {
    assets->put("assets/intro/room.lvs", "ran = true;");
    traces.clear();
    // A script that cannot be found returns null, writes no trace and leaves "this" unset.
    EXPECT_EQ(host->runScript("missing", Value(1)), Value());
    EXPECT_EQ(host->runScript("assets/intro/room", Value(1)), Value());  // the path as given only
    EXPECT_EQ(global("this"), Value("absent"));
    EXPECT_EQ(global("ran"), Value("absent"));
    EXPECT_TRUE(traces.empty());

    // "this" is set only for a script that is found: after a run of "a" with 7, a missing script
    // run with 8 leaves it at 7.
    assets->put("assets/scripts/a.lvs", "1");
    host->runScript("a", Value(7));
    host->runScript("missing", Value(8));
    EXPECT_EQ(global("this"), Value(7));
}

TEST_F(ScripterTest, ThisIsTheTargetAndNestedRunsKeepTheirOwnLocals) {
    assets->put("assets/scripts/outer.lvs",
                "var local = 'outer'; outerThis = this; run('same'); hostRun('inner', 5);"
                "afterInner = this; localAfter = local; local");
    assets->put("assets/scripts/same.lvs", "sameThis = this;");
    assets->put("assets/scripts/inner.lvs", "var local = 'inner'; innerThis = this; local");
    // A game method that runs a script with a target of its own (bound weakly to the host).
    host->interp->variables.insert_or_assign("hostRun", platform::core::FieldAccess::get(Value(host), "runScript"));
    const Value target(std::make_shared<objects::ModularEntity>());
    EXPECT_EQ(host->runScript("outer", target), Value("outer"));
    EXPECT_TRUE(global("outerThis") == target);
    // A nested run inside a script keeps the caller's "this" rather than taking a new one.
    EXPECT_TRUE(global("sameThis") == target);  // "run" passes the current "this" on
    EXPECT_EQ(global("innerThis"), Value(5));
    // "this" is one global, so the target 5 set by the inner run is still in place when the outer
    // script reads "this" again, and it stays after the run ends.
    EXPECT_EQ(global("afterInner"), Value(5));  // the inner run's target stays
    // Each run's top-level "var" is its own, so the inner script's "local" does not overwrite the
    // outer one.
    EXPECT_EQ(global("localAfter"), Value("outer"));
    EXPECT_EQ(global("this"), Value(5));
}

// A level script listens on an animation player's events by name, and stops listening.
TEST_F(ScripterTest, AScriptListensOnAnAnimationPlayersEventsByName) {
    auto frames = std::make_shared<utils::ImageFrameArray>();
    for (int i = 0; i < 2; ++i) {
        auto region = std::make_shared<platform::engine::TextureRegion>(nullptr, platform::display::Rect{8.0 * i, 0, 8, 8});
        frames->push_back(std::make_shared<utils::ImageFrame>(region, 100));
    }
    auto sprite = std::make_shared<render::ExtSprite>(frames);
    host->interp->variables.insert_or_assign("sprite", Value(sprite));
    run("loops = 0;"
        "function onStart(i) { lastStart = i; }"
        "sprite.player.onLoopEnd.add(function() { loops = loops + 1; });"
        "sprite.player.onAnyFrameStart.add(onStart);");
    // The frame-start handler gets the index of the frame that started, here 1, the second frame.
    sprite->player->update(0.15);   // the second frame starts
    EXPECT_EQ(global("lastStart"), Value(1));
    EXPECT_EQ(global("loops"), Value(0));
    sprite->player->update(0.1);    // the loop ends
    EXPECT_EQ(global("loops"), Value(1));
    // remove returns true because the same function value that was added is found and taken out,
    // leaving no handler.
    EXPECT_TRUE(run("sprite.player.onAnyFrameStart.remove(onStart)") == Value(true));
    EXPECT_EQ(sprite->player->onAnyFrameStart.size(), 0u);
}

// A level script asks one entity twice for a ProgramAnimation: two components, and both move
// their pictures.
TEST_F(ScripterTest, AScriptRequestsTwoProgramAnimationsOnOneEntityAndBothAnimate) {
    auto entity = std::make_shared<objects::ModularEntity>();
    auto first = std::make_shared<platform::engine::EngineGraphic>();
    auto second = std::make_shared<platform::engine::EngineGraphic>();
    host->interp->variables.insert_or_assign("entity", Value(entity));
    host->interp->variables.insert_or_assign("first", Value(first));
    host->interp->variables.insert_or_assign("second", Value(second));
    // Each request call adds a new ProgramAnimation rather than returning the one already there,
    // so a and b are different objects, each driving its own graphic.
    run("var a = entity.request('render.ProgramAnimation');"
        "var b = entity.request('render.ProgramAnimation');"
        "a.setTarget(first); a.add(1, 2, 0.1); a.add(3, 4, 0.1);"
        "b.setTarget(second); b.add(5, 6, 0.1); b.add(7, 8, 0.1);"
        "same = a == b;");
    EXPECT_EQ(global("same"), Value(false));
    int motions = 0;
    for (const auto& m : entity->modules)
        if (std::dynamic_pointer_cast<render::ProgramAnimation>(m)) ++motions;
    EXPECT_EQ(motions, 2);
    EngineGlobals::elapsed = 0.125;
    // After one update with an elapsed time of 0.125, each graphic stands at the coordinates given
    // in its second add call.
    entity->update();
    EXPECT_EQ(std::make_pair(first->x, first->y), std::make_pair(3.0, 4.0));
    EXPECT_EQ(std::make_pair(second->x, second->y), std::make_pair(7.0, 8.0));
}

TEST_F(ScripterTest, GlobalsAreSharedBetweenRunsButTopLevelVarsAreNot) {
    // A top-level "var" lives only for its own run; a plain assignment, setVar and a named
    // function declaration all leave a global behind that later runs can use.
    run("var hidden = 1; shared = 2; setVar('fromSetVar', 3); function twice(x) { return x * 2; }");
    EXPECT_THROW(run("hidden"), ScriptError);
    EXPECT_EQ(run("shared + fromSetVar"), Value(5));
    EXPECT_EQ(run("twice(4)"), Value(8));
    // Another host has globals of its own.
    auto other = std::make_shared<Scripter>(scene);
    // Globals live in each host's own interpreter, so a second host over the same scene sees none
    // of them.
    EXPECT_THROW(run(*other, "shared"), ScriptError);
}

TEST_F(ScripterTest, TheHostOffersItsGlobals) {
    const std::vector<std::string> offered = {
        "null", "true", "false", "trace", "Math", "getName", "getTrigger", "getItem", "getObj", "getPortal",
        "getText", "player", "game", "showCoins", "showCrystalls", "hideCoins", "hasMemo", "setMemo", "delMemo",
        "elapsed", "useItem", "itemCount", "addItem", "setTile", "getLayer", "removeTile", "showHint", "delay",
        "tween", "tweenAlpha", "sfx", "loop", "mute", "warp", "Ease", "Locale", "unlockDiary", "asItem",
        "brotherhood", "touchAchievement", "run", "lock", "unlock", "setVar", "playMusic", "localStorage"};
    std::set<std::string> names;
    for (const auto& [name, value] : host->interp->variables) names.insert(name);
    // The set of globals must match exactly, so a global added to the host has to be added to this
    // list as well.
    EXPECT_EQ(names, std::set<std::string>(offered.begin(), offered.end()));
    for (const char* function : {"getName", "addItem", "elapsed", "sfx", "run", "setVar"})
        EXPECT_TRUE(global(function).isFunction()) << function;
    EXPECT_TRUE(global("Locale") == Value(&LocaleImpl::staticClass()));
    // GameScene::i was cleared in SetUp, and "game" is read when the host is made, so it stays
    // null here.
    EXPECT_TRUE(global("game").isNull());  // no in-game scene when the host was made
}

TEST_F(ScripterTest, PlayerAndGameAreTheInGameScenesWhateverTheTarget) {
    const auto game = scenetest::makeGameScene();
    // This host was built on the fixture's scene, not on the game scene, yet "game" and "player"
    // still refer to the in-game scene and its player.
    auto cutsceneHost = std::make_shared<Scripter>(scene);
    EXPECT_TRUE(run(*cutsceneHost, "game") == Value(game));
    EXPECT_TRUE(run(*cutsceneHost, "player") == Value(game->player));

    // The static run makes the in-game scene's host once, on that scene.
    auto crate = std::make_shared<objects::ModularEntity>();
    crate->name = "crate";
    game->add(crate);
    game->updateLists();
    assets->put("assets/scripts/find.lvs", "getObj('crate')");
    // The static run makes Scripter::instance on its first call, aimed at the in-game scene, and
    // getObj then searches that scene.
    EXPECT_TRUE(Scripter::run("find", Value()) == Value(crate));
    const auto first = Scripter::instance;
    Scripter::run("find", Value());
    // A second static run reuses the same host instead of making another one.
    EXPECT_EQ(Scripter::instance, first);
    EXPECT_EQ(first->target.lock(), game);
    // The crate is removed and the lists updated before the scene is dropped, so the scene is left
    // empty for the next test.
    game->removeAll();
    game->updateLists();
    scenetest::dropGameScene();
}

TEST_F(ScripterTest, EntityLookupsActOnTheTargetScene) {
    auto withText = std::make_shared<objects::ModularEntity>();
    auto text = std::make_shared<modules::visuals::TextModule>();
    withText->add(text);
    addToScene(withText, "sign");
    addToScene(std::make_shared<platform::engine::EngineEntity>(), "plain");
    auto layer = makeLayer("back");
    scene->add(layer);
    scene->updateLists();

    // Each component getter returns the component itself, and getObj returns the entity.
    EXPECT_TRUE(run("getText('sign')") == Value(text));
    EXPECT_TRUE(run("getObj('sign')") == Value(withText));
    EXPECT_TRUE(run("getLayer('back')") == Value(layer));
    struct Case {
        const char* script;
        bool fails;  // else null
    };
    // Some getters return null and some throw. getObj, getLayer and a component getter on an
    // entity that lacks that component return null; getText, getName, getTrigger, getItem and
    // getPortal throw when no entity has the name or when the entity is not modular. Reading a
    // field of a null result gives null, not an error.
    const std::vector<Case> cases = {
        {"getName('sign')", false},     // the entity has no such component
        {"getTrigger('sign')", false},
        {"getItem('sign')", false},
        {"getPortal('sign')", false},
        {"getObj('plain')", false},     // not a modular entity
        {"getObj('nobody')", false},
        {"getObj('nobody').x", false},
        {"getLayer('front')", false},
        {"getName('nobody')", true},
        {"getText('plain')", true},
        {"getTrigger('nobody')", true},
        {"getItem('plain')", true},
        {"getPortal('nobody')", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        if (c.fails)
            EXPECT_THROW(run(c.script), platform::core::Error);
        else
            EXPECT_TRUE(run(c.script).isNull());
    }
    // A host whose scene is gone finds nothing.
    scene = nullptr;
    EXPECT_TRUE(run("getObj('sign')").isNull());
    EXPECT_THROW(run("getText('sign')"), platform::core::Error);
}

TEST_F(ScripterTest, MemoFlags) {
    // setMemo ignores a flag that is already set, and the memo list keeps the order in which flags
    // were first set.
    run("setMemo('door'); setMemo('door'); setMemo('key'); setMemo('door2')");
    EXPECT_EQ(Progress::memo, (std::vector<std::string>{"door", "key", "door2"}));
    EXPECT_EQ(run("hasMemo('key')"), Value(true));
    // Deleting a flag that was never set does nothing.
    run("delMemo('key'); delMemo('absent')");
    EXPECT_EQ(Progress::memo, (std::vector<std::string>{"door", "door2"}));
    EXPECT_EQ(run("hasMemo('key')"), Value(false));
}

TEST_F(ScripterTest, ItemsComeAndGoThroughTheInventory) {
    auto gem = addArtefact("Gem");
    auto map = addArtefact("Map", false);  // obtained, never carried
    addArtefact("Coin");
    auto& inv = *Progress::inventory;
    struct Case {
        const char* script;
        Value result;
        std::vector<std::string> sounds;
    };
    // The inventory object is exposed as a global so that the last cases can call its methods
    // directly.
    host->interp->variables.insert_or_assign("inventory", Value(Progress::inventory));
    // Cases run in order against one inventory, so each case sees the state the earlier ones left.
    // A missing key fails without a sound, but a missing artefact plays the no-item effect. Coins
    // are counted. An artefact with no item ("Map") can be added, but its count stays 0. A name
    // with no artefact record cannot be added.
    const std::vector<Case> cases = {
        {"useItem('TKey')", Value(false), {}},  // a missing key plays nothing
        {"addItem('TKey')", Value(true), {}},
        {"itemCount('TKey')", Value(1), {}},
        {"useItem('TKey')", Value(true), {}},
        {"itemCount('TKey')", Value(0), {}},
        {"useItem('Gem')", Value(false), {"assets/sfx/no_item.ogg"}},
        {"addItem('Gem')", Value(true), {}},
        {"itemCount('Gem')", Value(1), {}},
        {"useItem('Gem')", Value(true), {}},
        {"addItem('Coin') && addItem('Coin')", Value(true), {}},
        {"itemCount('Coin')", Value(2), {}},
        {"useItem('Coin')", Value(true), {}},
        {"addItem('Map')", Value(true), {}},
        {"itemCount('Map')", Value(0), {}},
        {"useItem('Nothing')", Value(false), {}},
        {"addItem('Nothing')", Value(false), {}},
        {"itemCount('Nothing')", Value(0), {}},
        // asItem names the key, an artefact's item, or an artefact item without a record,
        // which the inventory never finds.
        {"asItem('TKey') == asItem('TKey')", Value(true), {}},
        {"asItem('Gem') == asItem('TKey')", Value(false), {}},
        {"asItem('Nothing') == null", Value(false), {}},
        {"asItem('Nothing') == asItem('Other')", Value(true), {}},
        {"asItem('Nothing') == asItem('Gem')", Value(false), {}},
        {"inventory.hasItem(asItem('Nothing'))", Value(false), {}},
        {"inventory.itemCount(asItem('Nothing'))", Value(0), {}},
        {"inventory.useItem(asItem('Nothing'))", Value(false), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        played.clear();
        EXPECT_EQ(run(c.script), c.result);
        EXPECT_EQ(played, c.sounds);
    }
    // Adding an artefact marks its record obtained, including "Map", which was never held as an
    // item.
    EXPECT_TRUE(gem->obtained);
    EXPECT_TRUE(map->obtained);
    const auto gemItem = utils::structs::InventoryItem::fromValue(run("asItem('Gem')"));
    ASSERT_TRUE(gemItem.has_value());
    EXPECT_EQ(*gemItem, utils::structs::InventoryItem::TArtefact(gem));
    const auto unrecorded = utils::structs::InventoryItem::fromValue(run("asItem('Nothing')"));
    ASSERT_TRUE(unrecorded.has_value());
    EXPECT_TRUE(unrecorded->withoutRecord());
    EXPECT_EQ(unrecorded->kind(), utils::structs::InventoryItem::Kind::TArtefact);
    // Holding it would leave the inventory a slot it could neither show nor save.
    EXPECT_THROW(run("inventory.addItem(asItem('Nothing'))"), platform::core::Error);
    // Two coins were added and one was used, leaving 1. The key and the gem were both used again,
    // and coins and "Map" take no slot, so every slot is free.
    EXPECT_EQ(inv.coins, 1);
    EXPECT_EQ(inv.freeSlots, utils::InventoryManager::SLOTS);  // coins and the map took no slot
    // The last coin can be spent, no coin below it.
    EXPECT_EQ(run("useItem('Coin')"), Value(true));
    EXPECT_EQ(run("useItem('Coin')"), Value(false));
    EXPECT_EQ(inv.coins, 0);

    // A full inventory takes nothing more; counted items still count.
    for (int i = 0; i < utils::InventoryManager::SLOTS; ++i) EXPECT_EQ(run("addItem('TKey')"), Value(true));
    EXPECT_EQ(run("addItem('TKey')"), Value(false));
    EXPECT_EQ(run("addItem('Gem')"), Value(false));
    EXPECT_EQ(run("addItem('Coin')"), Value(true));
    EXPECT_EQ(run("itemCount('TKey')"), Value(utils::InventoryManager::SLOTS));
}

TEST_F(ScripterTest, TheSuperkeyUnlocksItsAchievementEvenWithoutARecord) {
    auto skeleton = std::make_shared<scenes::Achievement>("SKELETON_KEY");
    scenes::AchievementsMenu::data = {skeleton, std::make_shared<scenes::Achievement>("BROTHERHOOD"),
                                      std::make_shared<scenes::Achievement>("TOUCH")};
    // "Superkey" has no artefact record yet, so addItem returns false, but the achievement named
    // SKELETON_KEY is still unlocked.
    EXPECT_EQ(run("addItem('Superkey')"), Value(false));
    EXPECT_TRUE(skeleton->achieved);
    EXPECT_FALSE(scenes::AchievementsMenu::data[1]->achieved);
    // brotherhood and touchAchievement unlock the achievements named BROTHERHOOD and TOUCH, held
    // here at index 1 and index 2.
    run("brotherhood(); touchAchievement()");
    EXPECT_TRUE(scenes::AchievementsMenu::data[1]->achieved);
    EXPECT_TRUE(scenes::AchievementsMenu::data[2]->achieved);

    addArtefact("Superkey");
    // Once a record exists, the same call adds the item and counts it once.
    EXPECT_EQ(run("addItem('Superkey') && itemCount('Superkey') == 1"), Value(true));
}

TEST_F(ScripterTest, TilesWarpsAndTheInGameScenesServices) {
    const auto game = scenetest::makeGameScene();
    auto start = std::make_shared<scenes::MapNode>("Start");
    scenes::MapMenu::index.set("Start", Value(start));

    // A tile can carry more than one type: "ladder" stays after "wall" is added and then removed.
    run("setTile(3, 4, 'ladder'); setTile(3, 4, 'wall'); removeTile(3, 4, 'wall')");
    EXPECT_TRUE(game->map->tile(3, 4).isType("ladder"));
    EXPECT_FALSE(game->map->tile(3, 4).isType("wall"));

    const auto before = game->activeMap;
    // The map index holds "Start" only; the lowercase name does not match, so the active map stays
    // the same and the trace names the room that was asked for.
    run("warp('start')");  // the name is not folded: no such room, nothing happens
    EXPECT_EQ(game->activeMap, before);
    EXPECT_NE(traces.back().find("start"), std::string::npos);

    // The counters, the banner and the cutscene lock are the scene's own.
    Progress::inventory->coins = 7;
    // The coin counter shows the inventory's coin count, 7 here.
    run("showCoins(false)");
    EXPECT_EQ(game->coinDisplay->textRaw, "cx7");
    run("showCrystalls(); hideCoins()");
    EXPECT_EQ(game->coinDisplay->textRaw, std::string("CX") + static_cast<char>('0' - 15));
    // showHint places text in the scene's text display, and lock sets the scene's cutscene lock
    // until unlock clears it.
    run("showHint('#HINT_JUMP'); lock()");
    EXPECT_FALSE(game->textDisp->text.empty());
    EXPECT_TRUE(game->cutsceneLock);
    run("unlock()");
    EXPECT_FALSE(game->cutsceneLock);

    EngineGlobals::elapsed = 0.025;
    // elapsed() returns the engine's current frame time, not a running total.
    EXPECT_EQ(run("elapsed()"), Value(0.025));
    scenetest::dropGameScene();
}

TEST_F(ScripterTest, DelaysFireOnceAndResetCancelsThem) {
    // Makes this host the static instance, the one the static Scripter::reset below empties.
    Scripter::instance = host;
    run("fired = 0; delay(0.5, function() { fired++; })");
    // Each pending delay is kept in the host's tweens until it fires.
    ASSERT_EQ(host->tweens.size(), 1u);
    // 0.375 s is 6 frames, short of the 0.5 s delay. The next 0.125 s brings the total to 0.5, the
    // alarm fires, and it leaves the list.
    advance(0.375);
    EXPECT_EQ(global("fired"), Value(0));
    advance(0.125);
    EXPECT_EQ(global("fired"), Value(1));
    EXPECT_TRUE(host->tweens.empty());
    advance(1.0);
    EXPECT_EQ(global("fired"), Value(1));

    // An alarm of no time goes off at once and is not kept.
    run("delay(0, function() { fired = 10; })");
    EXPECT_EQ(global("fired"), Value(10));
    EXPECT_TRUE(host->tweens.empty());

    // A delay pending when the room restarts never fires.
    run("delay(0.25, function() { fired = 20; }); delay(0.5, function() { fired = 30; })");
    EXPECT_EQ(host->tweens.size(), 2u);
    // reset cancels both pending alarms on the global tweener too, so neither fires and the
    // tweener is left empty.
    Scripter::reset();
    EXPECT_TRUE(host->tweens.empty());
    advance(1.0);
    EXPECT_EQ(global("fired"), Value(10));
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());

    // A callback that is not a function is refused with an error.
    EXPECT_THROW(run("delay(1, 5)"), platform::core::Error);
}

TEST_F(ScripterTest, TweensMoveObjectsThroughTheirAccessors) {
    Scripter::instance = host;
    auto entity = std::make_shared<platform::engine::EngineEntity>(16, 32);
    host->interp->variables.insert_or_assign("e", Value(entity));
    // The arguments are object, target x, target y, duration and easing; null easing means linear.
    // An object lacking x and y starts from (0, 0).
    run("o = {x: 2, y: 4}; bare = {}; tween(o, 10, 20, 1.0, Ease.quadIn); tween(bare, 10, 20, 1.0, null);"
        "tween(e, 48, 0, 0.5, null)");
    EXPECT_EQ(host->tweens.size(), 3u);
    advance(0.5);
    // quadIn at t = 0.5 gives 0.25 of the way, so o.x = 2 + (10 - 2) * 0.25 = 4.
    EXPECT_DOUBLE_EQ(run("o.x").toFloat(), 2 + 8 * 0.25);     // quadIn at half time
    EXPECT_DOUBLE_EQ(run("bare.x").toFloat(), 5);             // from (0, 0), linear
    EXPECT_DOUBLE_EQ(run("bare.y").toFloat(), 10);
    EXPECT_DOUBLE_EQ(entity->get_x(), 48);
    EXPECT_DOUBLE_EQ(entity->get_y(), 0);
    // The tween of e, at 0.5 s, has ended and left the list; the two one-second tweens remain.
    EXPECT_EQ(host->tweens.size(), 2u);
    advance(0.5);
    EXPECT_EQ(run("o.x == 10 && o.y == 20"), Value(true));
    EXPECT_TRUE(host->tweens.empty());

    // A cancelled tween leaves the object where it was.
    run("tween(o, 0, 0, 1.0, null)");
    advance(0.5);
    Scripter::reset();
    advance(1.0);
    EXPECT_DOUBLE_EQ(run("o.x").toFloat(), 5);

    // An object without coordinates is moved from (0, 0) without harm.
    run("tween(Locale, 5, 5, 0.25, null)");
    EXPECT_NO_THROW(advance(0.5));
    EXPECT_TRUE(host->tweens.empty());

    // quadOut(0.5) = 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_DOUBLE_EQ(run("Ease.quadOut(0.5)").toFloat(), 0.75);
    // An easing must be a function or null; a name given as text is refused.
    EXPECT_THROW(run("tween(o, 1, 1, 1, 'quadIn')"), platform::core::Error);
}

TEST_F(ScripterTest, AScriptCatchesARunTimeErrorAsItsErrorValue) {
    struct Case {
        const char* script;
        Value result;
    };
    // An interpreter error is caught as an object with kind, detail and line fields, while the
    // error of a game method reaches the catch as its message text only.
    const Case cases[] = {
        {"try getObj('nobody').missing() catch (e : Dynamic) e.kind", Value("InvalidAccess")},
        {"try noSuchGlobal catch (e : Dynamic) e.kind + ':' + e.detail", Value("UnknownVariable:noSuchGlobal")},
        {"try { var n = 1;\n n *- 2; } catch (e : Dynamic) e.line", Value(2)},
        // A game method's error is caught as its text.
        {"try getName('nobody') catch (e : Dynamic) e", Value("getName: no object is named \"nobody\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.result);
    }
}

TEST_F(ScripterTest, ATweenFollowsAScriptsOwnEasingFunction) {
    Scripter::instance = host;
    // A step: nothing for the first half, all of the way after it; and the cube as a named
    // function of the script.
    run("o = {x: 0, y: 0}; p = {x: 0, y: 0}; calls = 0;"
        "function cube(t) { calls++; return t * t * t; }"
        "tween(o, 100, 10, 1.0, function(t) { return t < 0.5 ? 0 : 1; });"
        "tween(p, 80, 0, 1.0, cube)");
    advance(0.25);
    EXPECT_DOUBLE_EQ(run("o.x").toFloat(), 0);
    // Easing with the cube, p.x = 80 * t^3, so 80 * 0.015625 = 1.25 at t = 0.25.
    EXPECT_DOUBLE_EQ(run("p.x").toFloat(), 80 * 0.25 * 0.25 * 0.25);
    advance(0.5);
    EXPECT_DOUBLE_EQ(run("o.x").toFloat(), 100);
    EXPECT_DOUBLE_EQ(run("o.y").toFloat(), 10);
    EXPECT_DOUBLE_EQ(run("p.x").toFloat(), 80 * 0.75 * 0.75 * 0.75);
    // The script's easing function is called again on later frames, not just once, so calls
    // reaches at least 2.
    EXPECT_GE(run("calls").toInt(), 2);
    advance(0.5);
    EXPECT_EQ(run("p.x == 80 && o.x == 100"), Value(true));
    EXPECT_TRUE(host->tweens.empty());
}

TEST_F(ScripterTest, TweenAlphaFadesAGraphic) {
    auto layer = makeLayer("veil");
    scene->add(layer);
    scene->updateLists();
    // tweenAlpha takes a graphic, here the layer's tile map, and fades its alpha from 1 to 0 over
    // 1 s, so it is 0.5 at half time.
    run("tweenAlpha(getLayer('veil').map, 1, 0, 1.0)");
    ASSERT_EQ(host->tweens.size(), 1u);
    advance(0.5);
    EXPECT_NEAR(layer->map->alpha, 0.5, 1e-9);
    advance(0.5);
    EXPECT_EQ(layer->map->alpha, 0);
    EXPECT_TRUE(host->tweens.empty());
    // The layer entity itself is not a graphic, so it is refused, and so is null.
    EXPECT_THROW(run("tweenAlpha(getLayer('veil'), 1, 0, 1)"), platform::core::Error);  // an entity, not a graphic
    EXPECT_THROW(run("tweenAlpha(null, 1, 0, 1)"), platform::core::Error);
}

TEST_F(ScripterTest, AHostThatGoesCancelsWhatItsScriptsStarted) {
    run("fired = false; delay(0.1, function() { fired = true; })");
    const Value getObj = global("getObj");
    // Dropping the last reference to the host cancels the delay its script started, so the alarm
    // never runs on a host that is gone.
    host = nullptr;
    EXPECT_NO_THROW(advance(0.5));  // the alarm was cancelled with its host
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    // The game functions the host handed to scripts do not keep the host alive; called after it is
    // gone, they throw.
    EXPECT_THROW(getObj.asFunction()->call({}), platform::core::Error);
}

TEST_F(ScripterTest, SoundEffectsPlayOnce) {
    run("sfx('step'); sfx('assets/sfx/door', function() { done = true; })");
    // A bare name gets "assets/sfx/" before it and ".ogg" after it; a name that starts with
    // "assets/" only gets ".ogg". The recorder stands in for the player, so these calls only
    // request the sounds.
    EXPECT_EQ(played, (std::vector<std::string>{"assets/sfx/step.ogg", "assets/sfx/door.ogg"}));
}

TEST_F(ScripterTest, LocalStorageKeepsValuesForTheRun) {
    // set on a key that already exists replaces the value, so "a" now holds 3.
    EXPECT_EQ(run("localStorage.set('a', 1); localStorage.set('b', 'two'); localStorage.set('a', 3);"
                  "localStorage.get('a')"),
              Value(3));
    EXPECT_EQ(run("localStorage.exists('b') && !localStorage.exists('c')"), Value(true));
    // keys() gives the keys in the order they were first set, with "a" still first after being
    // overwritten, and iterating localStorage itself gives the values, so the text is "ab"
    // followed by "3two".
    EXPECT_EQ(run("var s = ''; for (k in localStorage.keys()) s += k; for (v in localStorage) s += v; s"),
              Value("ab3two"));
    // remove returns true only when the key was there; afterwards get returns null.
    EXPECT_EQ(run("localStorage.remove('a')"), Value(true));
    EXPECT_EQ(run("localStorage.remove('a')"), Value(false));
    EXPECT_EQ(run("localStorage.get('a')"), Value());
}

TEST_F(ScripterTest, MathFunctions) {
    struct Case {
        const char* script;
        Value result;
    };
    // Kinds matter as much as values: floor, ceil and round give Int, while fround, ffloor, pow
    // and sqrt give Float. round(-2.5) is -2, so halves round toward positive infinity, and min
    // with NaN returns NaN.
    const std::vector<Case> cases = {
        {"Math.floor(2.7)", Value(2)},     {"Math.floor(-2.5)", Value(-3)}, {"Math.ceil(2.1)", Value(3)},
        {"Math.round(2.5)", Value(3)},     {"Math.round(-2.5)", Value(-2)}, {"Math.fround(2.5)", Value(3.0)},
        {"Math.ffloor(2.7)", Value(2.0)},  {"Math.abs(-3)", Value(3)},      {"Math.abs(-1.5)", Value(1.5)},
        {"Math.min(4, 2)", Value(2)},      {"Math.max(1, 2.5)", Value(2.5)}, {"Math.pow(2, 10)", Value(1024.0)},
        {"Math.sqrt(9)", Value(3.0)},      {"Math.isNaN(Math.NaN)", Value(true)},
        {"Math.isFinite(Math.POSITIVE_INFINITY)", Value(false)},
        {"Math.isNaN(Math.min(1, Math.NaN))", Value(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Value v = run(c.script);
        // Comparing kinds first stops Int 3 and Float 3.0 from passing for each other.
        EXPECT_EQ(v.kind(), c.result.kind());
        EXPECT_EQ(v, c.result);
    }
    // 10^20 is beyond any Int, so floor keeps the result as a Float instead of overflowing.
    EXPECT_TRUE(run("Math.floor(Math.pow(10, 20))").isFloat());  // no Int holds it
    EXPECT_DOUBLE_EQ(run("Math.PI").toFloat(), 3.141592653589793);
    const double r = run("Math.random()").toFloat();
    EXPECT_TRUE(r >= 0 && r < 1);
}

TEST_F(ScripterTest, ScriptErrorsLeaveTheHostAsRaisedAndWhatRanBeforeStays) {
    assets->put("assets/scripts/syntax.lvs", "before = 1;\nx = ;");
    assets->put("assets/scripts/runtime.lvs", "before = 2;\nnowhere + 1;");
    assets->put("assets/scripts/thrown.lvs", "throw 'boom';");
    assets->put("assets/scripts/missingObject.lvs", "getName('nobody').enable();");
    // The script's file is noted beside the error (for the crash report) and traced.
    const auto noted = [] { return platform::core::ErrorOrigin::of(std::current_exception()); };
    try {
        host->runScript("syntax", Value());
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::UnexpectedToken);
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.text().rfind("Unexpected token", 0), 0u) << e.text();
        EXPECT_NE(e.text().find("at line 2"), std::string::npos) << e.text();
        EXPECT_EQ(noted(), "assets/scripts/syntax.lvs");
    }
    // A syntax error stops the script before any of it runs, yet "this" was already set to the
    // null target.
    EXPECT_EQ(global("before"), Value("absent"));  // nothing of it ran
    EXPECT_EQ(global("this"), Value());             // "this" was set before the parse
    try {
        host->runScript("runtime", Value());
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::UnknownVariable);
        EXPECT_EQ(e.detail(), "nowhere");
        EXPECT_EQ(e.text().rfind("Unknown variable \"nowhere\"", 0), 0u) << e.text();
        EXPECT_EQ(noted(), "assets/scripts/runtime.lvs");
    }
    // A run-time error keeps what ran before it, so "before" is 2 from the failed script.
    EXPECT_EQ(global("before"), Value(2));
    try {
        host->runScript("thrown", Value());
        FAIL() << "no error";
    } catch (const platform::script::ScriptThrow& e) {
        // A script's own throw keeps its value, and its text is that value.
        EXPECT_EQ(e.value(), Value("boom"));
        EXPECT_EQ(e.text(), "boom");
        EXPECT_EQ(noted(), "assets/scripts/thrown.lvs");
    }
    try {
        host->runScript("missingObject", Value());
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text().rfind("getName", 0), 0u) << e.text();
        EXPECT_EQ(noted(), "assets/scripts/missingObject.lvs");
    }
    // Each failing run writes one trace line naming its file; the last one belongs to the last
    // failure.
    EXPECT_EQ(traces.back(), "Level script failed: assets/scripts/missingObject.lvs");
    // The host still runs scripts.
    EXPECT_EQ(run("before + 1"), Value(3));
    EXPECT_EQ(run("try { getObj('x').y.z(); } catch (e : Dynamic) 'caught'"), Value("caught"));
    // The noted origin is cleared so the next test does not find this test's file.
    platform::core::ErrorOrigin::clear();
}

TEST_F(ScripterTest, AScriptCatchingTheErrorOfAScriptItRunsSeesTheErrorsOwnText) {
    assets->put("assets/scripts/b.lvs", "break;");
    assets->put("assets/scripts/thrower.lvs", "throw 'boom';");
    assets->put("assets/scripts/inner.lvs", "run('b');");
    struct Case {
        const char* script;
        Value caught;
    };
    for (const Case& c : {
             // A nested run's error reaches the catching script as that error's own text, even two
             // levels deep, and a script's throw reaches it as the thrown value.
             Case{"try { run('b'); 'no error'; } catch (e : Dynamic) e", Value("Invalid break")},
             Case{"try { run('inner'); 'no error'; } catch (e : Dynamic) e", Value("Invalid break")},
             Case{"try { run('thrower'); 'no error'; } catch (e : Dynamic) e", Value("boom")},
         }) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.caught);
    }
    // Uncaught, the innermost script's file is the one noted.
    try {
        host->runScript("inner", Value());
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text(), "Invalid break");
        // Uncaught, the origin noted is the innermost script that failed, b.lvs, not inner.lvs,
        // which ran it.
        EXPECT_EQ(platform::core::ErrorOrigin::of(std::current_exception()), "assets/scripts/b.lvs");
    }
    platform::core::ErrorOrigin::clear();
}

TEST_F(ScripterTest, TheSampleRoomScriptFadesTheBackLayerIn) {
    // The sample world's real asset folder replaces the in-memory assets for this test.
    platform::display::AssetAccess::setInstance(
        std::make_shared<platform::display::AssetAccess>(std::string(PM_SOURCE_DIR) + "/sample"));
    auto layer = makeLayer("back");
    scene->add(layer);
    scene->updateLists();
    traces.clear();
    host->runScript("start", Value());
    // The start script sets the back layer's alpha to 0 at once and starts one tween that brings
    // it to 1 within 2 s.
    EXPECT_EQ(layer->map->alpha, 0);
    ASSERT_EQ(host->tweens.size(), 1u);
    ASSERT_EQ(traces.size(), 1u);  // the greeting, on the first visit only
    advance(2.0);
    EXPECT_EQ(layer->map->alpha, 1);
    host->runScript("start", Value());
    // A second run writes no further trace, so the greeting depends on an earlier visit.
    EXPECT_EQ(traces.size(), 1u);
    // A room without that layer runs it too.
    scene->remove(layer);
    scene->updateLists();
    // With no back layer in the scene, the script still runs without an error.
    EXPECT_NO_THROW(host->runScript("start", Value()));
}

}  // namespace
