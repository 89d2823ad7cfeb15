#pragma once
// An atlas image whose region follows a frame animation: it owns an AnimationPlayer over a
// shared frame array, advances it once per engine frame while active, and shows the region of
// the player's current frame. `width` and `height` are frame 0's and do not follow later frames.
// A sprite of more than one frame is active (and `animated`) from construction.
//
// State record: the ExtImage record (88 bytes), then the player's part (24 bytes).

#include <memory>

#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtImage.hpp"

namespace render {

class ExtSprite : public ExtImage {
    PM_CLASS(ExtSprite)
public:
    /// A sprite over the frames (at least one; core::Error otherwise).
    explicit ExtSprite(utils::SharedFrames frames);
    ~ExtSprite() override;

    /// Advances the player by the engine's frame time.
    void update() override;
    void save(platform::core::ByteBuffer& buffer) override;
    void load(platform::core::ByteBuffer& buffer) override;

    /// The image's region becomes the player's current region (nothing else changes).
    void updateRegion();
    /// Shows other frames from now on (at least one; core::Error otherwise): a new player over
    /// them, from their first frame; `animated` and `active` follow their count. The size stays.
    void setFrames(utils::SharedFrames frames);
    bool get_playing() const { return player->playing; }
    bool set_playing(bool value) {
        player->playing = value;
        return value;
    }

    std::shared_ptr<AnimationPlayer> player;
    bool animated = false;
};

}  // namespace render
