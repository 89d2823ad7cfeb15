#pragma once
// The level-script host: runs the level scripts that rooms and objects name, on a scene, and
// publishes the globals through which scripts act on the game (room objects, tiles, memos, the
// inventory, sounds, tweens, warps, achievements, the diary).
//
// A host keeps ONE interpreter for its whole life, and every script it runs executes on it: each
// run has its own locals, all runs share the global map. Script functions reach their interpreter
// weakly, so a function a script hands to "delay" stays callable for as long as the host lives.
// A host that goes cancels the alarms and tweens its scripts started, so none of them calls into
// it afterwards.
//
// The in-game scene's host, `instance`, is made by the first `run` and serves the whole run; the
// room builder of map cutscenes makes a host of its own for its scene.
//
// Script errors (syntax errors, run-time errors, errors of the game methods a script calls) leave
// runScript and run as they are: the host catches nothing, and what the script did before the
// error stays done. The script's file goes beside the error (a trace line, and
// platform::core::ErrorOrigin for the crash report), never into its text.

#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "game/utils/PropInterp.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineTween.hpp"
#include "platform/script/ScriptParser.hpp"

namespace utils {

class Scripter : public platform::core::Object {
    PM_CLASS(Scripter)
public:
    using Value = platform::core::Value;

    /// A host whose entity look-ups act on `target` (held weakly). The globals are made now;
    /// "player" and "game" are read from the in-game scene (GameScene::i) whatever the target.
    explicit Scripter(const std::shared_ptr<platform::engine::EngineScene>& target);
    ~Scripter() override;
    Scripter(const Scripter&) = delete;
    Scripter& operator=(const Scripter&) = delete;

    /// The in-game scene's host; null until the first run.
    static inline std::shared_ptr<Scripter> instance;

    /// Runs the script with `instance`, made first (on GameScene::i) when there is none.
    static Value run(const std::string& name, const Value& target);
    /// Cancels the alarms and tweens that the scripts of `instance` started and that have not
    /// finished (nothing before `instance` exists). Ambient loops and globals stay.
    static void reset();
    /// Update listener of the tweens made by "tween": the tween's point becomes the object's
    /// "x" and "y", written through the property accessors.
    static void updateTween(platform::engine::EngineTween& tween, const Value& object);

    /// The asset path of a script name: a name beginning with "assets/" as it is, any other
    /// "assets/scripts/" + name + ".lvs".
    static std::string scriptPath(const std::string& name);

    /// Runs the named script with the global "this" set to target and gives its value. A name
    /// without a text asset gives null and changes nothing (not even "this").
    Value runScript(const std::string& name, const Value& target);
    /// Runs a parsed script on the host's interpreter and gives its value.
    Value executeScript(const std::shared_ptr<const platform::script::ScriptTree>& tree);
    /// Finish listener of every alarm and tween in `tweens`: takes the tween out of the list.
    void removeTween(platform::engine::EngineTween& tween);

    /// Owner of the global map (`interp->variables`) that every script of this host shares.
    std::unique_ptr<PropInterp> interp;
    platform::script::ScriptParser parser;
    /// The scene in which the look-ups by entity name act.
    std::weak_ptr<platform::engine::EngineScene> target;
    /// The alarms and tweens started by "delay", "tween" and "tweenAlpha" that have not finished.
    std::vector<std::shared_ptr<platform::engine::EngineTween>> tweens;

    // The script functions, each offered as a global (the global's name in brackets where it
    // differs). Arguments a script leaves out arrive as null.

    /// The ScriptableVisual component of the entity of that name in `target`, or null when the
    /// entity has none; core::Error when no entity has that name or it is not a ModularEntity.
    Value getName(const std::string& name);
    /// The same for the ScriptedInteractor component.
    Value getTrigger(const std::string& name);
    /// The same for the ItemModule component.
    Value getItem(const std::string& name);
    /// The entity of that name in `target` when it is a ModularEntity, else null.
    Value getObj(const std::string& name);
    /// The same as getName for the WarpZone component.
    Value getPortal(const std::string& name);
    /// The same as getName for the TextModule component.
    Value getText(const std::string& name);
    /// The in-game scene's coin and crystal counters; autoHide null means true.
    void showCoins(const Value& autoHide);
    void showCrystalls(const Value& autoHide);
    void hideCoins();
    /// The memo list Progress::memo: contains, append unless there, remove the first occurrence.
    bool hasMemo(const std::string& name);
    void setMemo(const std::string& name);
    void delMemo(const std::string& name);
    /// ["elapsed"] The length of the current frame in seconds.
    double getElapsed();
    /// Takes the key ("TKey") or the named artefact's item out of the inventory. A missing
    /// artefact item plays the effect "no_item"; a missing key plays nothing; an unknown name
    /// gives false.
    bool useItem(const std::string& name);
    /// The inventory's count of the key or of the named artefact's item; 0 for an unknown name.
    int itemCount(const std::string& name);
    /// ["addItem"] Gives the key or the named artefact (marked obtained). "Superkey" unlocks the
    /// achievement "SKELETON_KEY" first. False for an unknown name and when no slot is free.
    bool giveItem(const std::string& name);
    /// Adds or removes a tile type of a cell of the in-game scene's room grid.
    void setTile(int x, int y, const std::string& type);
    void removeTile(int x, int y, const std::string& type);
    /// The tile-layer entity named "layer_" + name in `target`, or null.
    Value getLayer(const std::string& name);
    /// The localised text of the key on the in-game scene's text banner.
    void showHint(const std::string& key);
    /// Calls the function (no arguments) after the seconds, on the global tweener.
    void delay(double seconds, const Value& function);
    /// Moves the object's "x" and "y" in a straight line from where they are (0 for a missing
    /// one) to (x, y) over the seconds; the easing is any function of the progress (one of
    /// "Ease", or a script's own), null for linear.
    void tween(const Value& object, double x, double y, double seconds, const Value& easing);
    /// Fades the graphic's alpha linearly from one value to the other over the seconds.
    void tweenAlpha(const Value& graphic, double from, double to, double seconds);
    /// ["sfx"] Plays a new sound of the effect once.
    void playSfx(const std::string& name, const Value& function);
    /// ["loop"] Starts a new sound of the effect as an ambient loop at the cell, its volume
    /// following the hero's distance within the range (cells).
    void loop(const std::string& name, double range, int gridX, int gridY);
    /// ["mute"] Stops and forgets every ambient loop.
    void mute();
    /// ["playMusic"] Switches to the track (immediate: without the fade); with once, the track
    /// plays one pass and then the room's music returns.
    void playMusic(const std::string& name, bool immediate, bool once);
    /// ["asItem"] The inventory item of that name: the key for "TKey", else the artefact item of
    /// its record, or the artefact item without a record when no artefact has that name (the
    /// inventory finds none of it and refuses to hold it).
    structs::InventoryItem asItem(const std::string& name);
    /// Warps the hero to the room registered under exactly that name, on cell (x, y) (0, 0: the
    /// room's start), without the fade when noFade is true. An unknown room is traced and ignored.
    void warp(const std::string& room, int x, int y, bool noFade);
    /// Unlocks a diary entry.
    void unlockDiary(const std::string& name);
    /// ["brotherhood"] Unlocks the achievement "BROTHERHOOD".
    void brotherhoodCheevo();
    /// Unlocks the achievement "TOUCH".
    void touchAchievement();
    /// ["run"] Runs another script with the current "this" as its target; its value is dropped.
    void runInternalScript(const std::string& name);
    /// Sets and clears the in-game scene's cutscene lock.
    void lock();
    void unlock();
    /// Sets a global, seen by every later script of this host.
    void setVar(const std::string& name, const Value& value);

private:
    /// The value of each global, in the order scripts see them listed.
    void makeGlobals();
    /// A function that calls the registered method of this host while the host exists.
    Value hostFunction(const std::string& method);
    /// The named component of the entity of that name in `target` (see getName).
    Value componentOf(const std::string& entityName, const char* className, const char* caller);
    void trackTween(const std::shared_ptr<platform::engine::EngineTween>& tween);

    /// Points at this host until it goes; the functions it hands out check it.
    std::shared_ptr<Scripter*> self_;
    /// The map behind "localStorage".
    std::shared_ptr<platform::core::TextKeyMap> storage_;
};

}  // namespace utils
