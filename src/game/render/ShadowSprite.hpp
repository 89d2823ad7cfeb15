#pragma once
// One part of a room-transition snapshot: an entity's graphic (shared with the entity, not
// copied), where the entity stood and on which layer, and whether a horizontally scrolling tile
// layer needs its wrapped-around copy. Shadows are pooled and reused from one snapshot to the
// next.

#include <deque>
#include <memory>
#include <string_view>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace render {

class ShadowSprite : public platform::core::Object {
    PM_CLASS(ShadowSprite)
public:
    /// A shadow taken off the front of the pool, or a new one when the pool is empty.
    static std::shared_ptr<ShadowSprite> get();
    /// Records the entity: its reported position (which includes the camera for an entity that
    /// follows it), its layer, its graphic and, for a tile layer, the side of its wrapped copy.
    void fill(platform::engine::EngineEntity& entity);
    /// Drops the graphic and returns the shadow to the pool.
    void clear();

    /// Whether the object's class, or one of its base classes, has that name (the part after the
    /// last "." of its registered dotted name).
    static bool isKindOf(const platform::core::Object& object, std::string_view className);

    /// Free shadows, first in first out.
    static inline std::deque<std::shared_ptr<ShadowSprite>> pool;

    double x = 0;
    double y = 0;
    int layer = 0;
    std::shared_ptr<SizedGraphic> sprite;
    bool mirroring = false;     // draw a second copy one screen width to the side
    bool mirrorRight = false;   // that copy's camera moves right (+ screen width), else left
};

}  // namespace render
