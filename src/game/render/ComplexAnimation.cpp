/*
 * Implements ComplexAnimation and exposes it to scripts by name. addCollection reads a collection
 * file and its "@shared" includes, depth first, into a staging map, and merges that map into the
 * named collection only once reading has finished, so a load error leaves the collections map
 * unchanged. Each entry built gets its own player, with updateDisplay as its frame-change
 * listener; the player is remembered weakly in listened_, which the destructor walks to remove
 * that listener. play and setCollection both go through switchTo, update steps only the active
 * player, and renderAtlas carries out any deferred play just before drawing.
 */
#include "game/render/ComplexAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/PathText.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/formats/RelaxedJson.hpp"

namespace {

using platform::core::Arguments;
using platform::core::Callback;
using platform::core::Error;
using platform::core::Value;

/// A listener given by name: a script function or a bound method.
Callback<> listenerOf(const Value& v) {
    // A non-function is rejected here, before the method it is meant for runs, so a bad listener
    // adds nothing anywhere.
    if (!v.isFunction()) throw Error("ComplexAnimation: a listener must be a function, not " + v.toText());
    std::shared_ptr<platform::core::Function> function = v.asFunction();
    // The lambda holds the function by shared pointer, so the function lives as long as the
    // callback does; it is called with no arguments.
    return Callback<>::withKey([function] { function->call({}); }, function->key());
}

}  // namespace

PM_REGISTER_CLASS(render::ComplexAnimation, "render.ComplexAnimation", render::ExtImage) {
    using T = render::ComplexAnimation;
    // The script constructor ignores any arguments it is given.
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("collections", &T::collections);
    c.readonlyField("activeColl", &T::activeColl);
    c.readonlyField("activeAnim", &T::activeAnim);
    c.property("activeAnimName", &T::get_activeAnimName);
    c.property("defferedAnim", &T::get_defferedAnim);
    c.readonlyField("activePlayer", &T::activePlayer);
    c.field("defferedReset", &T::defferedReset);
    c.method("addCollection", &T::addCollection);
    c.method("setCollection", &T::setCollection);
    c.method("play", [](T& g, const Arguments& a) -> Value {
        g.play(a.get<std::string>(0), a.get<bool>(1, false));
        return {};
    });
    c.method("playDeferred", [](T& g, const Arguments& a) -> Value {
        g.playDeferred(a.get<std::string>(0), a.get<bool>(1, false));
        return {};
    });
    c.method("setReverse", &T::setReverse);
    c.method("getPlayer", &T::getPlayer);
    c.method("addOnLoopEnd", [](T& g, const Arguments& a) -> Value {
        g.addOnLoopEnd(a.get<std::string>(0), listenerOf(a[1]));
        return {};
    });
    c.method("addOnFrameStart", [](T& g, const Arguments& a) -> Value {
        g.addOnFrameStart(a.get<std::string>(0), a.get<int>(1), listenerOf(a[2]));
        return {};
    });
    c.method("addOnFrameEnd", [](T& g, const Arguments& a) -> Value {
        g.addOnFrameEnd(a.get<std::string>(0), a.get<int>(1), listenerOf(a[2]));
        return {};
    });
    c.method("switchTo", [](T& g, const Arguments& a) -> Value {
        // switchTo dereferences its entry unconditionally, so any value that is not an
        // AnimationEntry is turned into an Error here.
        auto entry = a[0].as<render::AnimationEntry>();
        if (!entry) throw Error("ComplexAnimation.switchTo: an AnimationEntry is expected");
        g.switchTo(entry);
        return {};
    });
    c.method("updateDisplay", &T::updateDisplay);
    c.method("update", &T::update);
}

namespace render {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Every load error goes through here, so each message starts with the quoted path of the file at
// fault.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw Error("Animation collection " + quoted(path) + ": " + what);
}

std::string animationLabel(const std::string& name) { return "animation " + quoted(name); }

/// An origin coordinate: absent or null keeps `current`; a number is cut toward zero.
int originCoordinate(const Value& origin, const char* key, int current, const std::string& path,
                     const std::string& name) {
    const Value v = origin.get(key);
    if (v.isNull()) return current;
    if (!v.isNumber()) fail(path, animationLabel(name) + ": \"origin\" \"" + key + "\" is not a number");
    // The negated range test also rejects NaN, since every comparison with NaN is false;
    // converting an out-of-range double to int would be undefined. Examples: 3.9 gives 3, -3.9
    // gives -3, and 3e9 gives an error.
    const double cut = std::trunc(v.toFloat());
    if (!(cut >= -2147483648.0 && cut <= 2147483647.0)) {
        fail(path, animationLabel(name) + ": \"origin\" \"" + key + "\" is out of range");
    }
    return static_cast<int>(cut);
}

}  // namespace

ComplexAnimation::ComplexAnimation() : ExtImage(nullptr) { active = true; }

ComplexAnimation::~ComplexAnimation() {
    // This rebuilds the same bound listener that makeEntry added. Players already destroyed are
    // skipped because their weak pointers no longer lock.
    const auto listener = Callback<>::bind(this, &ComplexAnimation::updateDisplay);
    for (const auto& weak : listened_) {
        if (auto player = weak.lock()) player->onFrameChange.remove(listener);
    }
}

std::shared_ptr<ComplexAnimation::Collection> ComplexAnimation::collectionNamed(const std::string& name) const {
    return collections->get(name).as<Collection>();
}

void ComplexAnimation::addCollection(const std::string& path, const std::string& name) {
    // The staging map and the chain are fresh for each call, and nothing is written to collections
    // until readFile has returned without throwing.
    Collection staging;
    std::vector<std::string> chain;
    readFile(path, staging, chain);
    auto collection = collectionNamed(name);
    if (!collection) {
        collection = std::make_shared<Collection>();
        collections->set(name, Value(collection));
    }
    // The merge is done per animation: if the collection holds {idle, run} and the file holds
    // {run, jump}, the result is idle, the new run, and jump.
    for (const auto& [animation, entry] : staging.entries()) collection->set(animation, entry);
}

void ComplexAnimation::readFile(const std::string& path, Collection& staging, std::vector<std::string>& chain) {
    const std::string key = platform::core::PathText::normalize(path);
    // Only the files on the current include path are checked, not every file read so far. So two
    // siblings sharing one file read it twice without error, while a chain a, b that leads back to
    // a fails, naming b with the cycle "a" -> "b" -> "a".
    if (std::find(chain.begin(), chain.end(), key) != chain.end()) {
        std::string cycle;
        for (const auto& file : chain) cycle += quoted(file) + " -> ";
        fail(chain.back(), "\"@shared\" leads back to a file that includes it: " + cycle + quoted(key));
    }
    chain.push_back(key);

    Value document;
    try {
        document = platform::formats::RelaxedJson::parse(platform::display::AssetAccess::instance().getText(path));
    } catch (const Error& e) {
        fail(path, e.text());
    }
    if (!document.isObject()) fail(path, "the document is not an object");
    const auto& fields = document.asObject()->fields();

    // The shared file first, so that this file's own definitions replace its ones.
    for (const auto& [name, value] : fields) {
        // Each "@shared" field is followed in field order, and before any of this file's own
        // fields are staged.
        if (name != "@shared") continue;
        if (!value.isText()) fail(path, "\"@shared\" is not a text");
        // The include is resolved against the directory of the file that names it, not that of the
        // outermost file.
        const std::string shared = platform::core::PathText::normalize(
            platform::core::PathText::join(platform::core::PathText::directory(path), value.asText()));
        readFile(shared, staging, chain);
    }
    for (const auto& [name, value] : fields) {
        // The emptiness test comes before the index is read; this also skips "@shared" itself.
        if (!name.empty() && name[0] == '@') continue;
        staging.set(name, Value(makeEntry(path, name, value)));
    }
    // The file is popped only on success, so a later sibling that includes the same file is not
    // taken for a cycle.
    chain.pop_back();
}

std::shared_ptr<AnimationEntry> ComplexAnimation::makeEntry(const std::string& path, const std::string& name,
                                                            const Value& animation) {
    if (!animation.isObject()) fail(path, animationLabel(name) + " is not an object");
    const Value sprite = animation.get("sprite");
    if (!sprite.isText()) fail(path, animationLabel(name) + ": \"sprite\" is missing or not a text");
    const utils::SharedFrames frames = utils::ImageUtil::frames(sprite.asText());
    // A null result means the picture is unknown, and an empty one means it has no frames; both
    // are rejected, because a player needs at least one frame.
    if (!frames) {
        fail(path, animationLabel(name) + ": no picture " + quoted(sprite.asText()) + " in the atlas index");
    }
    if (frames->empty()) fail(path, animationLabel(name) + ": the picture " + quoted(sprite.asText()) + " has no frame");

    // Every entry gets its own player, even when two animations use the same sprite, so their
    // frames and listeners stay separate.
    auto entry = std::make_shared<AnimationEntry>(std::make_shared<AnimationPlayer>(frames));
    const Value origin = animation.get("origin");
    // Without "origin", the entry keeps AnimationEntry's default origin; each coordinate is
    // optional on its own.
    if (!origin.isNull()) {
        if (!origin.isObject()) fail(path, animationLabel(name) + ": \"origin\" is not an object");
        entry->originX = originCoordinate(origin, "x", entry->originX, path, name);
        entry->originY = originCoordinate(origin, "y", entry->originY, path, name);
    }
    entry->player->onFrameChange.add(Callback<>::bind(this, &ComplexAnimation::updateDisplay));
    listened_.push_back(entry->player);
    return entry;
}

void ComplexAnimation::setCollection(const std::string& name) {
    auto collection = collectionNamed(name);
    // An unknown name leaves the active collection as it was.
    if (!collection) return;
    activeColl = collection;
    if (!activeAnimName || !activePlayer) return;
    auto entry = collection->get(*activeAnimName).as<AnimationEntry>();
    // If the new collection lacks the shown animation, activeColl changes but the previous
    // collection's entry stays on screen.
    if (!entry) return;
    // The frame index is read before switchTo replaces activePlayer: frame 4 of "walk" continues
    // at frame 4 of the new collection's "walk".
    const int frame = activePlayer->_currFrame;
    switchTo(entry);
    activePlayer->set_frame(frame);
}

void ComplexAnimation::play(const std::string& name, bool reset) {
    if (!activeColl) return;
    auto entry = activeColl->get(name).as<AnimationEntry>();
    if (!entry) return;
    // The name is recorded only once the entry has been found, so a failed play keeps the previous
    // name.
    activeAnimName = name;
    switchTo(entry);
    if (reset) activePlayer->reset(true);
}

void ComplexAnimation::playDeferred(const std::string& name, bool reset) {
    // A later request replaces both the name and the reset flag of an earlier one.
    defferedAnim = name;
    defferedReset = reset;
}

void ComplexAnimation::setReverse(const std::string& name, bool reverse) {
    for (const auto& [collectionName, collection] : collections->entries()) {
        if (auto entry = collection.as<Collection>()->get(name).as<AnimationEntry>()) entry->player->reverse = reverse;
    }
}

std::shared_ptr<AnimationPlayer> ComplexAnimation::getPlayer(const std::string& collection,
                                                             const std::string& name) const {
    auto found = collectionNamed(collection);
    if (!found) return nullptr;
    auto entry = found->get(name).as<AnimationEntry>();
    return entry ? entry->player : nullptr;
}

void ComplexAnimation::addOnLoopEnd(const std::string& name, const Callback<>& listener) {
    for (const auto& [collectionName, collection] : collections->entries()) {
        if (auto entry = collection.as<Collection>()->get(name).as<AnimationEntry>()) {
            entry->player->onLoopEnd.add(listener);
        }
    }
}

std::vector<std::shared_ptr<AnimationEntry>> ComplexAnimation::entriesWithFrame(const std::string& name,
                                                                                int frame) const {
    std::vector<std::shared_ptr<AnimationEntry>> found;
    for (const auto& [collectionName, collection] : collections->entries()) {
        auto entry = collection.as<Collection>()->get(name).as<AnimationEntry>();
        if (!entry) continue;
        // Every collection is checked before anything is added, so one short animation (6 frames
        // in one collection, 4 in another, frame 5 asked) throws with no listener added anywhere.
        const int count = entry->player->get_frameCount();
        if (frame < 0 || frame >= count) {
            throw Error("ComplexAnimation: " + animationLabel(name) + " of the collection " + quoted(collectionName) +
                        " has " + std::to_string(count) + " frames, no frame " + std::to_string(frame));
        }
        found.push_back(std::move(entry));
    }
    return found;
}

void ComplexAnimation::addOnFrameStart(const std::string& name, int frame, const Callback<>& listener) {
    for (const auto& entry : entriesWithFrame(name, frame)) {
        // The cast from int is well defined because entriesWithFrame has already checked that
        // frame is non-negative and below the count.
        entry->player->onFrameStart[static_cast<std::size_t>(frame)].add(listener);
    }
}

void ComplexAnimation::addOnFrameEnd(const std::string& name, int frame, const Callback<>& listener) {
    for (const auto& entry : entriesWithFrame(name, frame)) {
        entry->player->onFrameEnd[static_cast<std::size_t>(frame)].add(listener);
    }
}

void ComplexAnimation::switchTo(const std::shared_ptr<AnimationEntry>& entry) {
    activeAnim = entry;
    activePlayer = entry->player;
    originX = entry->originX;
    originY = entry->originY;
    const auto& region = activePlayer->region;
    // A null region gives a 0 by 0 image.
    width = region ? region->width() : 0;
    height = region ? region->height() : 0;
    // The region is set here directly, so the new animation's current frame is drawn at once,
    // without waiting for its next frame change.
    _region = region;
}

Value ComplexAnimation::get_activeAnimName() const { return activeAnimName ? Value(*activeAnimName) : Value(); }

Value ComplexAnimation::get_defferedAnim() const { return defferedAnim ? Value(*defferedAnim) : Value(); }

void ComplexAnimation::updateDisplay() {
    // Every listened player calls this, but only the active player's region is copied, so a change
    // in any other player leaves the image as it is.
    if (activePlayer) _region = activePlayer->region;
}

void ComplexAnimation::update() {
    // ExtImage's own update runs first, even when no animation is shown.
    ExtImage::update();
    if (!activePlayer) return;
    // A listener may switch animations: the player stepping now finishes its step.
    const std::shared_ptr<AnimationPlayer> stepping = activePlayer;
    // The copy keeps the stepping player alive through its step; a player switched to by a
    // listener is first stepped on the next update.
    stepping->update(platform::engine::EngineGlobals::elapsed);
}

void ComplexAnimation::renderAtlas(int layer, const platform::display::Point2D& point,
                                   const platform::display::Point2D& camera) {
    if (defferedAnim) {
        // Cleared first: a listener run by play may ask for the next one.
        const std::string name = std::move(*defferedAnim);
        const bool reset = defferedReset;
        defferedAnim.reset();
        defferedReset = false;
        play(name, reset);
    }
    ExtImage::renderAtlas(layer, point, camera);
}

}  // namespace render
