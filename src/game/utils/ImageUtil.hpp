#pragma once
// The atlas index and the graphic factories.
//
// The atlas index "mobile/atlas.json" (strict JSON) lists the sheet files ("sources", each under
// "mobile/") and every named picture ("images": "id" and "frames", each frame "x", "y", "w",
// "h", "atlas" (sheet index) and "delay" in milliseconds; a missing number reads as 0). `init`
// reads it once at boot; afterwards the statics never change and are only read (from the boot
// worker and the main thread alike, without a lock).
//
// Picture names are asset paths with their extension ("assets/gui/white.png"). Names are keyed
// by their CRC-32 (StringHashMap): names with equal keys share one entry.
//
// The factories build game graphics over the index's shared regions and frame arrays, copy
// graphics, and decide the wrapped copy of a picture that sticks out over the left or right
// edge of the logical screen (`shouldMirror`).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/utils/ImageFrame.hpp"
#include "game/utils/StringHashMap.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace utils {

class ImageUtil {
public:
    /// The atlas index file.
    static constexpr const char* ATLAS_PATH = "mobile/atlas.json";
    /// The plain white picture that rectangles are drawn from.
    static constexpr const char* WHITE_PICTURE = "assets/gui/white.png";

    /// Reads the atlas index and its sheets (through AssetAccess::instance()), registering one
    /// texture per sheet under its name. Any fault of the file (missing, not JSON, a missing or
    /// wrong key, a frame naming a sheet that does not exist, a sheet that cannot be loaded, no
    /// white picture) raises core::Error naming the file and the entry, and leaves the index empty.
    static void init();

    /// The stored frame array of the name (shared: never modify it), or null.
    static SharedFrames frames(std::string_view name);
    static bool hasImage(std::string_view name);
    /// hasImage of the name, of name + ".png" or of name + ".gif".
    static bool hasAuto(std::string_view name);
    /// Hook run once after boot; it has nothing to do.
    static void checkSourceTextures() {}

    // Factories. A name that is not in the index, or has no frame, raises core::Error naming it.
    /// An image of the name's first frame at (x, y).
    static std::shared_ptr<render::ExtImage> image(std::string_view name, int x = 0, int y = 0);
    /// A stamp of the name's first frame at (x, y).
    static std::shared_ptr<render::ExtStamp> stamp(std::string_view name, int x = 0, int y = 0);
    /// A sprite over the name's whole (shared) frame array at (x, y).
    static std::shared_ptr<render::ExtSprite> sprite(std::string_view name, int x = 0, int y = 0);
    /// The sprite of the first of name, name + ".gif", name + ".png" in the index; null when
    /// none is there or the name is null.
    static std::shared_ptr<render::ExtSprite> autoSprite(const std::optional<std::string>& name, int x = 0,
                                                         int y = 0);
    /// A stamp of the same region at the same position; nothing else is copied.
    static std::shared_ptr<render::ExtStamp> stampCopy(const render::ExtStamp& stamp);
    /// A copy made by the graphic's class (stamp, sprite, image, list, in this order of tests);
    /// a graphic of any other class comes back itself. Colours are copied as 0xRRGGBB.
    static std::shared_ptr<render::SizedGraphic> copy(const std::shared_ptr<render::SizedGraphic>& graphic);
    /// Whether the graphic drawn at (x, y) crosses the left or right edge of the logical screen;
    /// if so, point.x is where to draw the wrapped copy. point is set to (x, y) (or (0, 0) for
    /// a graphic that is not relative) once the graphic is known to be visible.
    static bool shouldMirror(render::SizedGraphic& graphic, bool horizontal, bool vertical, double x, double y,
                             platform::display::Point2D& point);

    static inline StringHashMap<SharedFrames> index;
    static inline std::vector<std::shared_ptr<platform::engine::AtlasTexture>> sources;
    static inline std::shared_ptr<platform::engine::TextureRegion> whiteReg;

private:
    static SharedFrames requireFrames(std::string_view name);
};

}  // namespace utils
