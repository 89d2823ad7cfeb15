/*
 * Registers the sprite for scripts and ties an ExtImage to an AnimationPlayer. The player's
 * onFrameChange event calls updateRegion, which copies the player's current region into the image.
 * The subscription is made whenever a player is created and removed before that player is replaced
 * or the sprite is destroyed. Saving and loading append the player's state after the image's, in
 * the same order both ways.
 */
#include "game/render/ExtSprite.hpp"

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(render::ExtSprite, "render.ExtSprite", render::ExtImage) {
    using T = render::ExtSprite;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(std::make_shared<const utils::ImageFrameArray>(
            a.get<std::vector<std::shared_ptr<utils::ImageFrame>>>(0)));
    });
    c.readonlyField("player", &T::player);
    c.field("animated", &T::animated);
    c.property("playing", &T::get_playing, &T::set_playing);
    c.method("updateRegion", &T::updateRegion);
    c.method("update", &T::update);
}

namespace render {

namespace {

std::shared_ptr<platform::engine::TextureRegion> firstRegion(const utils::SharedFrames& frames) {
    if (!frames || frames->empty() || !frames->front()) throw platform::core::Error("A sprite needs at least one frame");
    return frames->front()->region;
}

}  // namespace

// firstRegion runs in the base initializer, so empty or null frames throw before anything is
// built, and frames is known to be non-null in the body.
ExtSprite::ExtSprite(utils::SharedFrames frames) : ExtImage(firstRegion(frames)) {
    animated = frames->size() > 1;
    active = animated;
    player = std::make_shared<AnimationPlayer>(std::move(frames));
    player->onFrameChange.add(platform::core::Callback<>::bind(this, &ExtSprite::updateRegion));
}

ExtSprite::~ExtSprite() {
    // The player may outlive the sprite (a holder keeps it): it must not call back here.
    player->onFrameChange.remove(platform::core::Callback<>::bind(this, &ExtSprite::updateRegion));
}

void ExtSprite::updateRegion() { _region = player->region; }

void ExtSprite::setFrames(utils::SharedFrames frames) {
    firstRegion(frames);   // refuses an empty list before anything changes
    player->onFrameChange.remove(platform::core::Callback<>::bind(this, &ExtSprite::updateRegion));
    animated = frames->size() > 1;
    active = animated;
    player = std::make_shared<AnimationPlayer>(std::move(frames));
    player->onFrameChange.add(platform::core::Callback<>::bind(this, &ExtSprite::updateRegion));
    // Shows the new player's region at once, instead of waiting for a frame change.
    updateRegion();
}

void ExtSprite::update() {
    ExtImage::update();
    player->update(platform::engine::EngineGlobals::elapsed);
}

void ExtSprite::save(platform::core::ByteBuffer& buffer) {
    ExtImage::save(buffer);
    // The player's part must follow the image's record, and load reads them in this same order.
    player->save(buffer);
}

void ExtSprite::load(platform::core::ByteBuffer& buffer) {
    ExtImage::load(buffer);
    player->load(buffer);
}

}  // namespace render
