#pragma once
// A warp pad: a one-cell object that sends the hero elsewhere the moment the hero steps on it,
// into another room through the in-game scene's warp, or (when the pad names no room) to another
// cell of the same room with the hero's warp animation. A pad may start disabled and invisible; a
// level script enables it (getPortal), and its picture then shows up once the appearing
// animation ends its loop.
//
// Every warp is written to a log of the last 20 pad identities, kept for the whole run: a full
// log made only of its two oldest entries' pads unlocks the achievement "DIZZY".
//
// Global state: the base block, then one field, `disabled` (Bool). The room save is the base one.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
}
namespace scenes {
class MapNode;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::levelBridges {

class WarpZone : public Module {
    PM_CLASS(WarpZone)
public:
    static constexpr std::int32_t disabledKey = platform::core::FieldKey::of("disabled", "Bool");
    static constexpr const char* PAD_PICTURE = "assets/objects/warp";
    static constexpr const char* APPEAR_PICTURE = "assets/objects/warp_appear.gif";
    /// The number of warps the log keeps.
    static constexpr std::size_t LOG_SIZE = 20;

    WarpZone() = default;
    ~WarpZone() override;

    /// Listens to the grid's contacts, computes the pad's identity from its entity's object id
    /// and room name, builds the pad picture and the hidden appearing animation.
    void init() override;
    /// "target" (room name), "px", "py" (destination cell), "disabled" (present: the pad starts
    /// disabled and hidden).
    void loadProperties(const PropertyTable& properties) override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// Makes the pad usable at once and shows the appearing animation until its loop ends.
    void enable();
    /// The appearing animation ended its loop (or a loaded state enabled the pad): the pad shows.
    void onEnabled();
    /// The hero stepped on the pad: logged, then warped.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);

    /// Appends a pad's identity to the log and unlocks "DIZZY" when the full log holds only the
    /// pads of its two oldest entries.
    static void logWarp(std::int32_t hash);
    /// The pad identity of an object id in a room: the CRC-32 of the id (four bytes, lowest first)
    /// followed by the low byte of each character (code point) of the room name.
    static std::int32_t hashOf(std::int32_t guid, std::string_view mapName);

    /// The destination room, or null for a warp inside the room.
    std::shared_ptr<scenes::MapNode> target;
    std::int32_t playerX = 0;
    std::int32_t playerY = 0;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::int32_t myHash = 0;
    std::shared_ptr<render::ExtSprite> appear;
    bool disabled = false;

    /// The identities of the last warps, oldest first; kept for the whole run, never saved.
    static inline std::vector<std::int32_t> warpLog;
};

}  // namespace modules::levelBridges
