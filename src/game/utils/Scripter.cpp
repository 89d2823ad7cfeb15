/*
 * Registers Scripter with the class system and implements the level-script host. The constructor
 * creates one PropInterp, and makeGlobals fills its global map with the Math, Ease and
 * localStorage objects and with functions that forward to the registered methods. run creates the
 * shared `instance` on first use; runScript sets "this", parses the text asset and executes it on
 * that interpreter. Handed-out functions and finish listeners hold self_, a shared
 * pointer-to-pointer that the destructor nulls: after that, a late function call throws and a late
 * finish listener does nothing. Alarms and tweens enter `tweens` through trackTween, leave it on
 * their "finish" event, and are cancelled by reset or the destructor.
 */
#include "game/utils/Scripter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/scenes/motions/ExtEvent.hpp"
#include "game/scenes/motions/PositionTween.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/ErrorOrigin.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineMotion.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "platform/script/ScriptError.hpp"
#include "platform/script/ScriptThrow.hpp"

// hostFunction finds methods by these registered names through staticClass().findMember. Each
// method that makeGlobals publishes must therefore be listed here, or the constructor throws
// "Scripter has no method".
PM_REGISTER_CLASS(utils::Scripter, "utils.Scripter", platform::core::Object) {
    using T = utils::Scripter;
    using platform::core::Arguments;
    using platform::core::Value;
    c.readonlyField("tweens", &T::tweens);
    // Computed on each read, so a script sees null before the first run and the current host
    // afterwards.
    c.staticField("instance", []() -> Value { return T::instance ? Value(T::instance) : Value(); });
    // Argument 0 is read as text and argument 1 is passed on untouched as the target.
    c.staticMethod("run", [](const Arguments& a) { return T::run(a.get<std::string>(0), a[1]); });
    c.staticMethod("reset", &T::reset);
    c.staticMethod("scriptPath", &T::scriptPath);
    c.method("runScript", &T::runScript);
    c.method("getName", &T::getName);
    c.method("getTrigger", &T::getTrigger);
    c.method("getItem", &T::getItem);
    c.method("getObj", &T::getObj);
    c.method("getPortal", &T::getPortal);
    c.method("getText", &T::getText);
    c.method("showCoins", &T::showCoins);
    c.method("showCrystalls", &T::showCrystalls);
    c.method("hideCoins", &T::hideCoins);
    c.method("hasMemo", &T::hasMemo);
    c.method("setMemo", &T::setMemo);
    c.method("delMemo", &T::delMemo);
    c.method("getElapsed", &T::getElapsed);
    c.method("useItem", &T::useItem);
    c.method("itemCount", &T::itemCount);
    c.method("giveItem", &T::giveItem);
    c.method("setTile", &T::setTile);
    c.method("getLayer", &T::getLayer);
    c.method("removeTile", &T::removeTile);
    c.method("showHint", &T::showHint);
    c.method("delay", &T::delay);
    c.method("tween", &T::tween);
    c.method("tweenAlpha", &T::tweenAlpha);
    c.method("playSfx", &T::playSfx);
    c.method("loop", &T::loop);
    c.method("mute", &T::mute);
    c.method("playMusic", &T::playMusic);
    c.method("asItem", &T::asItem);
    c.method("warp", &T::warp);
    c.method("unlockDiary", &T::unlockDiary);
    c.method("brotherhoodCheevo", &T::brotherhoodCheevo);
    c.method("touchAchievement", &T::touchAchievement);
    c.method("runInternalScript", &T::runInternalScript);
    c.method("lock", &T::lock);
    c.method("unlock", &T::unlock);
    c.method("setVar", &T::setVar);
}

namespace utils {

using platform::core::Arguments;
using platform::core::CallbackKey;
using platform::core::DynamicObject;
using platform::core::Error;
using platform::core::FieldAccess;
using platform::core::Function;
using platform::engine::EaseFunction;
using platform::engine::Easing;
using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;
using structs::InventoryItem;
using Value = platform::core::Value;

namespace {

// Each function made here gets a fresh unique key, so no two of them compare as the same callback.
// Ease curves in easeObject differ: their keys identify the curve.
Value nativeFunction(const std::string& name, Function::Body body) {
    return Value(std::make_shared<Function>(std::move(body), CallbackKey::unique(), name));
}

// A missing argument reads as NaN rather than raising an error. For example, Math.atan2 called
// with one argument gives NaN.
double argument(std::span<const Value> args, std::size_t i) {
    return i < args.size() ? args[i].toFloat() : std::numeric_limits<double>::quiet_NaN();
}

/// An integral result: Int when it fits in 32 bits, else the Float itself (NaN, infinities and
/// huge values have no Int).
Value integral(double v) {
    // Both bounds are checked on the double. 2.5e9 exceeds 2147483647 and stays a Float, -3.0
    // becomes Int -3, and NaN fails both comparisons and stays a Float.
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Value(static_cast<int>(v));
    return Value(v);
}

// True only when at least `count` arguments exist and the first `count` are Ints; any extra
// arguments are not checked.
bool allInts(std::span<const Value> args, std::size_t count) {
    if (args.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!args[i].isInt()) return false;
    return true;
}

/// The standard mathematics functions and constants. floor, ceil and round give Ints (round is
/// half up), their "f" forms Floats; abs, min and max keep Ints Ints.
Value mathObject() {
    auto math = std::make_shared<DynamicObject>();
    using Unary = double (*)(double);
    // Wraps a double function so that its result is always a Float.
    auto unary = [&](const char* name, Unary f) {
        math->set(name, nativeFunction(name, [f](std::span<const Value> a) { return Value(f(argument(a, 0))); }));
    };
    // Like unary, but the result goes through integral, so it becomes an Int when it fits.
    auto rounding = [&](const char* name, Unary f) {
        math->set(name, nativeFunction(name, [f](std::span<const Value> a) { return integral(f(argument(a, 0))); }));
    };
    const Unary floorOf = [](double v) { return std::floor(v); };
    const Unary ceilOf = [](double v) { return std::ceil(v); };
    // Half up on the number line: 2.5 gives 3, but -2.5 gives floor(-2.0) = -2, not -3.
    const Unary roundOf = [](double v) { return std::floor(v + 0.5); };
    rounding("floor", floorOf);
    unary("ffloor", floorOf);
    rounding("ceil", ceilOf);
    unary("fceil", ceilOf);
    rounding("round", roundOf);
    unary("fround", roundOf);
    // Ignores any arguments.
    math->set("random", nativeFunction("random", [](std::span<const Value>) {
                  return Value(platform::core::RandomSource::random());
              }));
    unary("sqrt", [](double v) { return std::sqrt(v); });
    unary("cos", [](double v) { return std::cos(v); });
    unary("sin", [](double v) { return std::sin(v); });
    unary("tan", [](double v) { return std::tan(v); });
    math->set("atan2", nativeFunction("atan2", [](std::span<const Value> a) {
                  return Value(std::atan2(argument(a, 0), argument(a, 1)));
              }));
    math->set("abs", nativeFunction("abs", [](std::span<const Value> a) {
                  // INT32_MIN is sent to the float path because its absolute value has no int.
                  // Math.abs(-2147483648) gives the Float 2147483648.0; any non-Int argument goes
                  // through fabs.
                  if (allInts(a, 1) && a[0].asInt() != std::numeric_limits<std::int32_t>::min())
                      return Value(std::abs(a[0].asInt()));
                  return Value(std::fabs(argument(a, 0)));
              }));
    math->set("pow", nativeFunction("pow", [](std::span<const Value> a) {
                  return Value(std::pow(argument(a, 0), argument(a, 1)));
              }));
    unary("log", [](double v) { return std::log(v); });
    math->set("min", nativeFunction("min", [](std::span<const Value> a) {
                  // Two Ints give an Int. Otherwise NaN is checked explicitly, because std::min
                  // returns its first argument when a comparison with NaN is false: min(1, NaN)
                  // would give 1. Here either NaN gives NaN.
                  if (allInts(a, 2)) return Value(std::min(a[0].asInt(), a[1].asInt()));
                  const double x = argument(a, 0), y = argument(a, 1);
                  return Value(std::isnan(x) || std::isnan(y) ? std::numeric_limits<double>::quiet_NaN() : std::min(x, y));
              }));
    math->set("max", nativeFunction("max", [](std::span<const Value> a) {
                  if (allInts(a, 2)) return Value(std::max(a[0].asInt(), a[1].asInt()));
                  const double x = argument(a, 0), y = argument(a, 1);
                  return Value(std::isnan(x) || std::isnan(y) ? std::numeric_limits<double>::quiet_NaN() : std::max(x, y));
              }));
    unary("atan", [](double v) { return std::atan(v); });
    unary("acos", [](double v) { return std::acos(v); });
    unary("asin", [](double v) { return std::asin(v); });
    unary("exp", [](double v) { return std::exp(v); });
    math->set("isNaN", nativeFunction("isNaN", [](std::span<const Value> a) {
                  return Value(std::isnan(argument(a, 0)));
              }));
    math->set("isFinite", nativeFunction("isFinite", [](std::span<const Value> a) {
                  return Value(std::isfinite(argument(a, 0)));
              }));
    // The infinities and NaN are offered as constants because script source has no literal for
    // them.
    math->set("NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()));
    math->set("POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()));
    math->set("PI", Value(std::numbers::pi));
    math->set("NaN", Value(std::numeric_limits<double>::quiet_NaN()));
    return Value(std::move(math));
}

/// The easing curves by name, each a function of the progress. A curve's function carries the
/// curve's identity, so "tween" knows it again.
Value easeObject() {
    auto ease = std::make_shared<DynamicObject>();
    // Each curve's function is keyed by CallbackKey::function(f). That is the key setEasing
    // compares against to recognise a curve from "Ease".
    for (const auto& curve : Easing::all()) {
        const EaseFunction f = curve.function;
        ease->set(curve.name, Value(std::make_shared<Function>(
                                  [f](std::span<const Value> a) { return Value(f(argument(a, 0))); },
                                  CallbackKey::function(f), std::string(curve.name))));
    }
    return Value(std::move(ease));
}

/// Sets the easing of a tween: a curve of "Ease" as itself (so the tween keeps a standard curve),
/// any other function through a call per step, null as linear. core::Error for anything else.
void setEasing(EngineTween& tween, const Value& easing) {
    // Null returns before touching the tween, leaving the easing it already has.
    if (easing.isNull()) return;
    if (!easing.isFunction()) throw Error("tween: the easing must be a function or null, not " + easing.toText());
    const auto function = easing.asFunction();
    // A linear scan over Easing::all(). A matching key installs the engine curve itself, so no
    // script call is made per step.
    for (const auto& curve : Easing::all()) {
        if (function->key() == CallbackKey::function(curve.function)) {
            tween.ease = curve.function;
            return;
        }
    }
    // The closure holds the script function, keeping it alive for as long as the tween keeps the
    // callback. Its result is read as a Float, so a non-numeric return becomes whatever toFloat
    // makes of it.
    tween.easeCallback = [function](double t) {
        const Value args[] = {Value(t)};
        return function->call(args).toFloat();
    };
}

/// An iterator object over a list of values: hasNext() and next().
Value iteratorOver(std::vector<Value> items) {
    // The list and the cursor are shared by both closures, so each next() advances what hasNext()
    // reads.
    auto list = std::make_shared<std::vector<Value>>(std::move(items));
    auto position = std::make_shared<std::size_t>(0);
    auto it = std::make_shared<DynamicObject>();
    it->set("hasNext", nativeFunction("hasNext", [list, position](std::span<const Value>) {
                return Value(*position < list->size());
            }));
    it->set("next", nativeFunction("next", [list, position](std::span<const Value>) {
                // Past the end, next() gives null and leaves the position where it is.
                return *position < list->size() ? (*list)[(*position)++] : Value();
            }));
    return Value(std::move(it));
}

/// A text-keyed map for scripts: set, get, exists, remove, keys (an iterator over the keys) and
/// iterator (over the values), so that a for loop visits the values.
Value storageObject(const std::shared_ptr<platform::core::TextKeyMap>& map) {
    auto store = std::make_shared<DynamicObject>();
    store->set("set", nativeFunction("set", [map](std::span<const Value> a) {
                   // Storing with only a key stores null.
                   map->set(Arguments(a).get<std::string>(0), a.size() > 1 ? a[1] : Value());
                   return Value();
               }));
    store->set("get", nativeFunction("get", [map](std::span<const Value> a) {
                   return map->get(Arguments(a).get<std::string>(0));
               }));
    store->set("exists", nativeFunction("exists", [map](std::span<const Value> a) {
                   return Value(map->has(Arguments(a).get<std::string>(0)));
               }));
    store->set("remove", nativeFunction("remove", [map](std::span<const Value> a) {
                   return Value(map->remove(Arguments(a).get<std::string>(0)));
               }));
    // The keys are collected when keys() is called, so set or remove during a loop does not change
    // what that iterator visits.
    store->set("keys", nativeFunction("keys", [map](std::span<const Value>) {
                   std::vector<Value> keys;
                   for (const auto& [key, value] : map->entries()) keys.emplace_back(key);
                   return iteratorOver(std::move(keys));
               }));
    // The values are snapshotted at call time, as keys() does.
    store->set("iterator", nativeFunction("iterator", [map](std::span<const Value>) {
                   std::vector<Value> values;
                   for (const auto& [key, value] : map->entries()) values.push_back(value);
                   return iteratorOver(std::move(values));
               }));
    return Value(std::move(store));
}

// Throws a script-visible error instead of dereferencing a missing scene, for every method that
// needs the in-game scene.
std::shared_ptr<scenes::GameScene> gameScene() {
    if (!scenes::GameScene::i) throw Error("There is no in-game scene");
    return scenes::GameScene::i;
}

// Same guard for the inventory. Methods that take the "TKey" path or find a record reach it.
InventoryManager& inventory() {
    if (!Progress::inventory) throw Error("There is no inventory");
    return *Progress::inventory;
}

// Callers treat a null result as an unknown artefact name.
std::shared_ptr<scenes::ArtefactInfo> artefactRecord(const std::string& name) {
    return Progress::artefacts.get(name).as<scenes::ArtefactInfo>();
}

/// Counted, or put into a free slot; false when there is none.
bool giveToInventory(const InventoryItem& item) {
    InventoryManager& inv = inventory();
    // An item that checkCoinAdd accepts needs no slot. Only otherwise is a free slot required.
    if (inv.checkCoinAdd(item)) return true;
    if (inv.freeSlots <= 0) return false;
    inv.addItem(item);
    return true;
}

/// Sets a coordinate the tween moves, where the object has it (an anonymous object gets it).
void writeCoordinate(const Value& object, const char* field, double value) {
    // For an instance or a class, the write happens only when the field or its "set_" accessor
    // exists; otherwise it is skipped silently. Any other value has the property set directly.
    if ((object.isInstance() || object.isClass()) && !FieldAccess::has(object, field) &&
        !FieldAccess::has(object, std::string("set_") + field))
        return;
    PropInterp::setProperty(object, field, Value(value));
}

}  // namespace

// All members are ready before makeGlobals runs, which needs interp for the global map, self_ for
// hostFunction and storage_ for localStorage.
Scripter::Scripter(const std::shared_ptr<platform::engine::EngineScene>& target)
    : interp(std::make_unique<PropInterp>()),
      target(target),
      self_(std::make_shared<Scripter*>(this)),
      storage_(std::make_shared<platform::core::TextKeyMap>()) {
    makeGlobals();
}

Scripter::~Scripter() {
    // Nothing this host started may call into it once it is gone.
    const auto pending = std::move(tweens);
    // Walks a moved-out copy, so a finish listener that reaches removeTween during cancel edits
    // the emptied member rather than the vector being iterated.
    for (const auto& t : pending) t->cancel();
    *self_ = nullptr;
    storage_->clear();  // a script may have stored the storage in itself
}

// Several globals are named differently from their methods: elapsed, addItem, sfx, brotherhood and
// run.
void Scripter::makeGlobals() {
    auto& globals = interp->variables;
    // insert_or_assign, so a name published twice keeps its last value.
    auto put = [&](const char* name, Value value) { globals.insert_or_assign(name, std::move(value)); };
    auto method = [&](const char* name, const char* method) { put(name, hostFunction(method)); };
    // Read once, at construction. "player" and "game" keep the scene (and its player) that existed
    // then, or null if there was none.
    const auto game = scenes::GameScene::i;
    put("Math", mathObject());
    method("getName", "getName");
    method("getTrigger", "getTrigger");
    method("getItem", "getItem");
    method("getObj", "getObj");
    method("getPortal", "getPortal");
    method("getText", "getText");
    put("player", game ? Value(game->player) : Value());
    put("game", game ? Value(game) : Value());
    method("showCoins", "showCoins");
    method("showCrystalls", "showCrystalls");
    method("hideCoins", "hideCoins");
    method("hasMemo", "hasMemo");
    method("setMemo", "setMemo");
    method("delMemo", "delMemo");
    method("elapsed", "getElapsed");
    method("useItem", "useItem");
    method("itemCount", "itemCount");
    method("addItem", "giveItem");
    method("setTile", "setTile");
    method("getLayer", "getLayer");
    method("removeTile", "removeTile");
    method("showHint", "showHint");
    method("delay", "delay");
    method("tween", "tween");
    method("tweenAlpha", "tweenAlpha");
    method("sfx", "playSfx");
    method("loop", "loop");
    method("mute", "mute");
    method("warp", "warp");
    put("Ease", easeObject());
    // Exposes LocaleImpl's class object itself, not an instance of it.
    put("Locale", Value(&LocaleImpl::staticClass()));
    method("unlockDiary", "unlockDiary");
    method("asItem", "asItem");
    method("brotherhood", "brotherhoodCheevo");
    method("touchAchievement", "touchAchievement");
    method("run", "runInternalScript");
    method("lock", "lock");
    method("unlock", "unlock");
    method("setVar", "setVar");
    method("playMusic", "playMusic");
    // Each host has its own map, created empty in the constructor, so a new host starts with an
    // empty localStorage.
    put("localStorage", storageObject(storage_));
}

Value Scripter::hostFunction(const std::string& method) {
    // Only members of kind Method qualify. A field or a missing name throws, which aborts the
    // constructor.
    const platform::core::MemberInfo* member = staticClass().findMember(method);
    if (!member || member->kind != platform::core::MemberInfo::Kind::Method)
        throw Error("Scripter has no method " + method);
    CallbackKey key = CallbackKey::unique();
    // With member code, the key is (this host, that code), so two functions for the same method of
    // the same host compare as the same callback. Without code, the key is unique.
    if (member->hasCode) {
        key = CallbackKey{};
        key.object = this;
        key.code = member->code;
    }
    // Captures the shared pointer, not `this`, so a call after the host is gone is detected rather
    // than dereferencing it.
    const std::shared_ptr<Scripter*> self = self_;
    auto body = [self, member](std::span<const Value> args) -> Value {
        Scripter* host = *self;
        if (!host) throw Error("The level-script host of " + member->name + " no longer exists");
        // Holds the host while the method runs, even if a script drops its last owner (for example
        // `instance`). It locks to null, keeping nothing, when the host is not owned by a
        // shared_ptr.
        const auto keep = host->weak_from_this().lock();
        return member->call(*host, Arguments(args));
    };
    return Value(std::make_shared<Function>(std::move(body), key, member->name));
}

Value Scripter::run(const std::string& name, const Value& target) {
    // Made lazily on GameScene::i as it is at this moment.
    if (!instance) instance = std::make_shared<Scripter>(scenes::GameScene::i);
    // A local owner keeps the host alive through the run even if the script replaces `instance`.
    const auto host = instance;
    return host->runScript(name, target);
}

void Scripter::reset() {
    if (!instance) return;
    // Tweens cancelled here also leave the list, because it is moved out first.
    const auto pending = std::move(instance->tweens);
    // A moved-from vector is valid but unspecified, so clear makes the list certainly empty.
    instance->tweens.clear();
    for (const auto& t : pending) t->cancel();
}

void Scripter::updateTween(EngineTween& tween, const Value& object) {
    // Only EngineMotion tweens carry a point. Other tweens pass without effect.
    auto* motion = dynamic_cast<platform::engine::EngineMotion*>(&tween);
    if (!motion) return;
    writeCoordinate(object, "x", motion->x);
    writeCoordinate(object, "y", motion->y);
}

// "intro" becomes "assets/scripts/intro.lvs"; "assets/cut/a.lvs" is used unchanged.
std::string Scripter::scriptPath(const std::string& name) {
    return name.starts_with("assets/") ? name : "assets/scripts/" + name + ".lvs";
}

Value Scripter::runScript(const std::string& name, const Value& target) {
    const std::string path = scriptPath(name);
    const auto& assets = platform::display::AssetAccess::instance();
    // Checked before "this" is written, so a missing script leaves the globals untouched.
    if (!assets.exists(path, "TEXT")) return Value();
    const auto keep = weak_from_this().lock();  // a script may drop the last owner of its host
    // "this" is a global in the shared map, so it stays set after the script ends, and a nested
    // run sees it.
    interp->variables.insert_or_assign("this", target);
    try {
        // The text is parsed on every run. Parse errors reach the catch as well.
        return executeScript(parser.parseString(assets.getText(path)));
    } catch (...) {
        // The error leaves as it was raised; the trace and the crash report name the script.
        PM_TRACE("Level script failed: " + path);
        platform::core::ErrorOrigin::note(path);
        throw;
    }
}

Value Scripter::executeScript(const std::shared_ptr<const platform::script::ScriptTree>& tree) {
    return interp->execute(tree);
}

void Scripter::removeTween(EngineTween& tween) {
    // Removes the first entry for that tween. An absent tween is a no-op, as after reset has
    // already moved the list out.
    auto it = std::find_if(tweens.begin(), tweens.end(), [&](const auto& t) { return t.get() == &tween; });
    if (it != tweens.end()) tweens.erase(it);
}

void Scripter::trackTween(const std::shared_ptr<EngineTween>& tween) {
    const std::shared_ptr<Scripter*> self = self_;
    // The listener checks self_, so a tween that finishes after the host is gone does nothing.
    tween->addEventListener("finish", [self](EngineTween& t) {
        if (*self) (*self)->removeTween(t);
    });
    tweens.push_back(tween);
}

Value Scripter::componentOf(const std::string& entityName, const char* className, const char* caller) {
    // An expired target reports the same error as an unknown entity name.
    const auto scene = target.lock();
    const auto entity = scene ? scene->getInstance(entityName) : nullptr;
    if (!entity) throw Error(std::string(caller) + ": no object is named \"" + entityName + "\"");
    const auto modular = std::dynamic_pointer_cast<objects::ModularEntity>(entity);
    if (!modular) throw Error(std::string(caller) + ": the object \"" + entityName + "\" has no components");
    // getFast may find no component, and the result is then null.
    return Value(modular->getFast(className));
}

Value Scripter::getName(const std::string& name) {
    return componentOf(name, "modules.visuals.ScriptableVisual", "getName");
}

Value Scripter::getTrigger(const std::string& name) {
    return componentOf(name, "modules.interactive.ScriptedInteractor", "getTrigger");
}

Value Scripter::getItem(const std::string& name) { return componentOf(name, "modules.pickups.ItemModule", "getItem"); }

// Unlike componentOf, an unknown name or an expired target gives null instead of an error.
Value Scripter::getObj(const std::string& name) {
    const auto scene = target.lock();
    if (!scene) return Value();
    return Value(std::dynamic_pointer_cast<objects::ModularEntity>(scene->getInstance(name)));
}

Value Scripter::getPortal(const std::string& name) {
    return componentOf(name, "modules.levelBridges.WarpZone", "getPortal");
}

Value Scripter::getText(const std::string& name) { return componentOf(name, "modules.visuals.TextModule", "getText"); }

// Only an explicit falsy argument disables auto-hide; omitting it means true.
void Scripter::showCoins(const Value& autoHide) { gameScene()->showCoins(autoHide.isNull() || autoHide.toBool()); }

void Scripter::showCrystalls(const Value& autoHide) {
    gameScene()->showCrystalls(autoHide.isNull() || autoHide.toBool());
}

void Scripter::hideCoins() { gameScene()->hideCoins(); }

void Scripter::showHint(const std::string& key) { gameScene()->showText(LocaleImpl::get(key)); }

void Scripter::lock() { gameScene()->cutsceneLock = true; }

void Scripter::unlock() { gameScene()->cutsceneLock = false; }

// A linear search. setMemo keeps each name at most once, and delMemo removes the first match.
bool Scripter::hasMemo(const std::string& name) {
    return std::find(Progress::memo.begin(), Progress::memo.end(), name) != Progress::memo.end();
}

void Scripter::setMemo(const std::string& name) {
    if (!hasMemo(name)) Progress::memo.push_back(name);
}

void Scripter::delMemo(const std::string& name) {
    auto it = std::find(Progress::memo.begin(), Progress::memo.end(), name);
    if (it != Progress::memo.end()) Progress::memo.erase(it);
}

double Scripter::getElapsed() { return EngineGlobals::elapsed; }

bool Scripter::useItem(const std::string& name) {
    // The key has a fixed item and needs no artefact record.
    if (name == "TKey") return inventory().useItem(InventoryItem::TKey());
    const auto record = artefactRecord(name);
    if (!record) return false;
    // A record with no item falls through to the "no_item" sound, just as a failed use does.
    if (record->item && inventory().useItem(*record->item)) return true;
    modules::visuals::SfxModule::playSound(Value(SoundUtil::cachedSfx("no_item")), 1.0);
    return false;
}

int Scripter::itemCount(const std::string& name) {
    if (name == "TKey") return inventory().itemCount(InventoryItem::TKey());
    const auto record = artefactRecord(name);
    if (!record || !record->item) return 0;
    return inventory().itemCount(*record->item);
}

bool Scripter::giveItem(const std::string& name) {
    // Unlocked before any check, so an unknown "Superkey" still grants the achievement.
    if (name == "Superkey") scenes::AchievementsMenu::unlock("SKELETON_KEY");
    if (name == "TKey") return giveToInventory(InventoryItem::TKey());
    const auto record = artefactRecord(name);
    if (!record) return false;
    // Set before the inventory is tried, so the artefact stays obtained even when no slot is free
    // and false is returned.
    record->obtained = true;
    // An artefact that takes no inventory item is given by being obtained.
    if (!record->item) return true;
    return giveToInventory(*record->item);
}

// Acts on the in-game scene's map, not on `target`.
void Scripter::setTile(int x, int y, const std::string& type) { gameScene()->map->addTileType(x, y, type); }

void Scripter::removeTile(int x, int y, const std::string& type) { gameScene()->map->removeTileType(x, y, type); }

Value Scripter::getLayer(const std::string& name) {
    const auto scene = target.lock();
    if (!scene) return Value();
    // For example, "walls" looks up the entity "layer_walls". A non-MapLayer entity gives null.
    return Value(std::dynamic_pointer_cast<objects::MapLayer>(scene->getInstance("layer_" + name)));
}

void Scripter::delay(double seconds, const Value& function) {
    // The argument is checked before anything is scheduled, so a bad call starts no alarm.
    if (!function.isFunction()) throw Error("delay needs a function to call, not " + function.toText());
    const auto call = function.asFunction();
    // One-shot: the function is called once, with no arguments, when the alarm fires.
    auto alarm = std::make_shared<platform::engine::EngineAlarm>(
        seconds, [call](EngineTween&) { call->call({}); }, TweenMode::OneShot);
    // Listed before it starts: an alarm of no duration goes off at once.
    trackTween(alarm);
    EngineGlobals::tweener().addTween(alarm, true);
}

void Scripter::tween(const Value& object, double x, double y, double seconds, const Value& easing) {
    // Reads the start point through the property accessors. An object with x = 10 and no y, sent
    // to (50, 20), moves from (10, 0).
    auto coordinate = [&](const char* field) {
        const Value v = PropInterp::getProperty(object, field);
        return v.isNull() ? 0.0 : v.toFloat();
    };
    const double fromX = coordinate("x");
    const double fromY = coordinate("y");
    auto motion = std::make_shared<scenes::motions::PositionTween>(EngineTween::Listener{}, TweenMode::OneShot);
    // Each UPDATE writes the current point back to the object through updateTween.
    motion->addEventListener(scenes::motions::ExtEvent::UPDATE,
                             [object](EngineTween& t) { Scripter::updateTween(t, object); });
    trackTween(motion);
    EngineGlobals::tweener().addTween(motion);
    // The motion and easing are set after the tween is added to the tweener.
    motion->setMotion(fromX, fromY, x, y, seconds);
    setEasing(*motion, easing);
}

void Scripter::tweenAlpha(const Value& graphic, double from, double to, double seconds) {
    // Anything that is not a SizedGraphic throws before any tween is made.
    const auto target = graphic.as<render::SizedGraphic>();
    if (!target) throw Error("tweenAlpha needs a graphic, not " + graphic.toText());
    auto fade = std::make_shared<scenes::motions::AlphaTween>(EngineTween::Listener{}, TweenMode::OneShot);
    trackTween(fade);
    EngineGlobals::tweener().addTween(fade);
    fade->tween(target, from, to, seconds);
}

void Scripter::playSfx(const std::string& name, const Value& function) {
    const auto sound = Util::sfx(name);
    // Any non-function, null included, leaves the sound's completion listener unset.
    if (function.isFunction()) {
        const auto call = function.asFunction();
        sound->complete = platform::engine::EngineSound::Listener([call](platform::engine::EngineSound&) { call->call({}); });
    }
    modules::visuals::SfxModule::playSound(Value(sound), 1.0);
}

void Scripter::loop(const std::string& name, double range, int gridX, int gridY) {
    SoundUtil::addAmbient(Util::sfx(name), range, gridX, gridY);
}

void Scripter::mute() { SoundUtil::clearAmbients(); }

void Scripter::playMusic(const std::string& name, bool immediate, bool once) {
    // With once set, immediate is ignored.
    if (once)
        SoundUtil::playOnce(name);
    else
        SoundUtil::playMusic(name, immediate);
}

InventoryItem Scripter::asItem(const std::string& name) {
    if (name == "TKey") return InventoryItem::TKey();
    auto record = artefactRecord(name);
    // An unknown name still gives an item, the artefact item without a record, rather than null.
    return record ? InventoryItem::TArtefact(std::move(record)) : InventoryItem::TArtefactWithoutRecord();
}

void Scripter::warp(const std::string& room, int x, int y, bool noFade) {
    // A name missing from MapMenu::index, or registered with a non-MapNode value, gives a null
    // node.
    const auto node = scenes::MapMenu::index.get(room).as<scenes::MapNode>();
    if (!node) {
        PM_TRACE("warp: no room is named \"" + room + "\"");
        return;
    }
    gameScene()->warp(node, x, y, noFade);
}

void Scripter::unlockDiary(const std::string& name) { scenes::DiaryMenu::unlockDiary(name); }

void Scripter::brotherhoodCheevo() { scenes::AchievementsMenu::unlock("BROTHERHOOD"); }

void Scripter::touchAchievement() { scenes::AchievementsMenu::unlock("TOUCH"); }

void Scripter::runInternalScript(const std::string& name) {
    auto it = interp->variables.find("this");
    // With no "this" yet, the nested script gets null as its target.
    const Value self = it == interp->variables.end() ? Value() : it->second;
    runScript(name, self);
}

// Writes the same map that makeGlobals filled, so a name like "delay" replaces that global for
// every later script of this host.
void Scripter::setVar(const std::string& name, const Value& value) { interp->variables.insert_or_assign(name, value); }

}  // namespace utils
