/*
 * Shows one of several decor animations chosen by index. Each slot holds an optional activation
 * sprite that plays before a resting sprite. loadProperties builds the slots from texture_N
 * properties, activateTexture puts the chosen slot's sprite into the render module's "sprite"
 * layer, and onActivate swaps in the resting sprite when the activation's loop ends. Scripts can
 * hang callbacks on single frames. Only the active index is saved, in the global block, and
 * loading applies it without the activation.
 */
#include "game/modules/visuals/ScriptableVisual.hpp"

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Function.hpp"

PM_REGISTER_CLASS(modules::visuals::ScriptableVisual, "modules.visuals.ScriptableVisual", modules::Module) {
    using T = modules::visuals::ScriptableVisual;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.list("textures", &T::textures);
    c.field("actTex", &T::actTex);
    c.field("activeTexture", &T::activeTexture);
    c.readonlyField("grid", &T::grid);
    c.readonlyField("draw", &T::draw);
    // The short names ac, se and ee call the same code; missing arguments default to index 0 and
    // false.
    auto activate = [](T& v, const Arguments& a) {
        v.activateTexture(a.get<int>(0, 0), a.get<bool>(1, false));
        return Value();
    };
    auto start = [](T& v, const Arguments& a) {
        v.startEvent(a.get<int>(0, 0), a.get<bool>(1, false), a.get<int>(2, 0), a[3]);
        return Value();
    };
    auto end = [](T& v, const Arguments& a) {
        v.endEvent(a.get<int>(0, 0), a.get<bool>(1, false), a.get<int>(2, 0), a[3]);
        return Value();
    };
    c.method("activateTexture", activate);
    c.method("ac", activate);
    c.method("startEvent", start);
    c.method("se", start);
    c.method("endEvent", end);
    c.method("ee", end);
    c.method("getTexture", &T::getTexture);
    c.method("onActivate", &T::onActivate);
}

// Pins the key of the saved field: the build fails if its derived value changes.
static_assert(modules::visuals::ScriptableVisual::activeTextureKey == static_cast<std::int32_t>(0x367F303A));

namespace modules::visuals {

using platform::core::Value;

void ScriptableVisual::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<RenderModule>();
    // The layer shown follows from activeTexture, which globalSave keeps, so the render module is
    // marked as keeping no saved state of its own.
    draw->hasSavestate = false;
    draw->mirror_h = false;
}

std::shared_ptr<render::ExtSprite> ScriptableVisual::getTexture(const std::string& name) {
    // "none" gives a slot with no sprite. A name that hasAuto accepts is used as it is; any other
    // name is looked up under assets/decor/, so "lamp" becomes "assets/decor/lamp" unless "lamp"
    // itself is accepted.
    if (name == "none") return nullptr;
    if (utils::ImageUtil::hasAuto(name)) return utils::ImageUtil::autoSprite(name);
    return utils::ImageUtil::autoSprite("assets/decor/" + name);
}

void ScriptableVisual::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    textures.clear();
    const bool flip = LevelObjectUtil::has(properties, "flip");
    for (int n = 0; n < SLOTS; ++n) {
        const std::string slot = "texture_" + std::to_string(n);
        const auto finalName = LevelObjectUtil::text(properties, slot);
        // A missing slot leaves no placeholder, so later slots move down: with only texture_1 and
        // texture_3 set, they become indices 0 and 1.
        if (!finalName) continue;
        auto done = getTexture(*finalName);
        if (done) {
            done->flipped = flip;
            if (LevelObjectUtil::has(properties, slot + "_x")) done->x = LevelObjectUtil::integer(properties, slot + "_x");
            if (LevelObjectUtil::has(properties, slot + "_y")) done->y = LevelObjectUtil::integer(properties, slot + "_y");
        }
        std::shared_ptr<render::ExtSprite> activation;
        if (const auto startName = LevelObjectUtil::text(properties, slot + "_start")) {
            activation = getTexture(*startName);
            if (activation) {
                activation->flipped = flip;
                // At the end of each loop of the activation animation, the slot's resting sprite
                // takes its place.
                activation->player->onLoopEnd.add(LevelObjectUtil::guarded(this, &ScriptableVisual::onActivate));
                if (LevelObjectUtil::has(properties, slot + "_start_x"))
                    activation->x = LevelObjectUtil::integer(properties, slot + "_start_x");
                if (LevelObjectUtil::has(properties, slot + "_start_y"))
                    activation->y = LevelObjectUtil::integer(properties, slot + "_start_y");
            }
        }
        // Pushed even when both sprites are null, so a "none" slot keeps its index and shows
        // nothing.
        textures.push_back(std::make_shared<VisualTexture>(activation, done));
    }
    // Clearing the index makes the next call rebuild the layer even when slot 0 was already
    // active; instant shows the resting sprite without playing the activation.
    activeTexture = -1;
    activateTexture(0, true);
}

void ScriptableVisual::activateTexture(int i, bool instant) {
    // An index out of range falls back to 0: with three slots, 5 or -1 selects slot 0.
    if (i < 0 || i >= static_cast<int>(textures.size())) i = 0;
    if (i == activeTexture) return;
    activeTexture = i;
    // actTex still names the previous slot here, so its sprite leaves the layer before the new one
    // goes in.
    if (actTex) draw->remove("sprite");
    // An object without textures shows nothing.
    actTex = i < static_cast<int>(textures.size()) ? textures[static_cast<std::size_t>(i)] : nullptr;
    if (!actTex) return;
    if (actTex->activation && !instant) {
        // The activation restarts from its first frame each time its slot is chosen.
        actTex->activation->player->reset();
        draw->add("sprite", actTex->activation);
    } else if (actTex->done) {
        draw->add("sprite", actTex->done);
    }
}

void ScriptableVisual::onActivate() {
    draw->remove("sprite");
    if (actTex && actTex->done) draw->add("sprite", actTex->done);
}

void ScriptableVisual::hangEvent(int t, bool onActivation, int frame, const Value& callback, bool atStart) {
    if (t < 0 || t >= static_cast<int>(textures.size()) || !callback.isFunction()) return;
    const auto& texture = textures[static_cast<std::size_t>(t)];
    std::shared_ptr<render::ExtSprite> sprite;
    if (onActivation)
        sprite = texture->activation;
    else if (texture->done && texture->done->animated)
        sprite = texture->done;
    if (!sprite) return;
    auto& events = atStart ? sprite->player->onFrameStart : sprite->player->onFrameEnd;
    // A frame the animation does not have is ignored.
    if (frame < 0 || frame >= static_cast<int>(events.size())) return;
    const auto function = callback.asFunction();
    // The script function is called with no arguments each time that frame starts or ends.
    events[static_cast<std::size_t>(frame)].add(platform::core::Callback<>([function] { function->call({}); }));
}

void ScriptableVisual::startEvent(int t, bool onActivation, int frame, const Value& callback) {
    hangEvent(t, onActivation, frame, callback, true);
}

void ScriptableVisual::endEvent(int t, bool onActivation, int frame, const Value& callback) {
    hangEvent(t, onActivation, frame, callback, false);
}

void ScriptableVisual::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeInt(activeTextureKey, activeTexture);
}

void ScriptableVisual::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        if (block.key() != activeTextureKey) {
            block.skip();
            continue;
        }
        const int saved = block.readInt();
        // Cleared so that the saved index is applied even when it equals the index loadProperties
        // already chose.
        activeTexture = -1;
        activateTexture(saved, true);
    }
}

}  // namespace modules::visuals
