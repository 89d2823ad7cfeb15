/*
 * Loads the atlas index and builds graphics from it. init reads the JSON index and loads every
 * listed sheet as an AtlasTexture. It then turns each picture's frame objects into regions on
 * those sheets and requires a "white" picture. The other methods look pictures up by name to build
 * images, stamps and sprites, copy graphics, and work out where a graphic crossing the screen's
 * left or right edge must be drawn again.
 */
#include "game/utils/ImageUtil.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "game/render/ExtGraphiclist.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/formats/JsonReader.hpp"

namespace utils {

namespace {

using platform::core::Error;
using platform::core::Value;

// Marked noreturn so that callers can use it in place of a throw; every message names the atlas
// path.
[[noreturn]] void fail(const std::string& what) {
    throw Error(std::string("Atlas index \"") + ImageUtil::ATLAS_PATH + "\": " + what);
}

std::string quotedPath(const std::string& text) { return "\"" + text + "\""; }

/// A number of a frame object; a missing key reads as 0.
double frameNumber(const Value& frame, const char* key, const std::string& entry) {
    // A missing key reads as 0, but a key that is present and holds text or an object fails.
    const Value v = frame.get(key);
    if (v.isNull()) return 0;
    if (!v.isNumber()) fail(entry + ": \"" + key + "\" is not a number");
    return v.toFloat();
}

/// An integer of a frame object, a fraction cut toward zero.
int frameInteger(const Value& frame, const char* key, const std::string& entry) {
    // Truncation cuts toward zero, so 3.9 gives 3 and -3.9 gives -3; a NaN fails the range check
    // because both comparisons are false.
    const double v = std::trunc(frameNumber(frame, key, entry));
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) fail(entry + ": \"" + key + "\" is out of range");
    return static_cast<int>(v);
}

/// Copies what every image copy takes from its source. Copying the clip also copies the size it
/// gave the source and the clip's size on the texture, so that the copy draws and measures the
/// same clip.
void copyImageFields(const render::ExtImage& source, render::ExtImage& target) {
    target.x = source.x;
    target.y = source.y;
    target.set_color(source.get_color());
    target.alpha = source.alpha;
    target._useClip = source._useClip;
    target._clipRect = source._clipRect;
    target._atlasClip.width = source._clipRect.width;
    target._atlasClip.height = source._clipRect.height;
    // Without a clip the copy keeps the width and height its own constructor gave it.
    if (source._useClip) {
        target.width = source.width;
        target.height = source.height;
    }
    target.flipped = source.flipped;
    target.upsided = source.upsided;
    target.correctFlip = source.correctFlip;
    target.originX = source.originX;
    target.originY = source.originY;
}

}  // namespace

void ImageUtil::init() {
    // State is cleared first and filled only at the end, so an index that fails partway leaves no
    // sheets, no pictures and no white region.
    sources.clear();
    index = StringHashMap<SharedFrames>();
    whiteReg = nullptr;

    auto& assets = platform::display::AssetAccess::instance();
    Value document;
    try {
        // Parse errors are rethrown through fail so that they carry the atlas path.
        document = platform::formats::JsonReader::parse(assets.getText(ATLAS_PATH));
    } catch (const Error& e) {
        fail(e.text());
    }
    if (!document.isObject()) fail("the document is not an object");
    const Value sourceList = document.get("sources");
    if (!sourceList.isArray()) fail("\"sources\" is missing or not an array");
    const Value images = document.get("images");
    if (!images.isArray()) fail("\"images\" is missing or not an array");

    std::vector<std::shared_ptr<platform::engine::AtlasTexture>> sheets;
    for (std::size_t i = 0; i < sourceList.size(); ++i) {
        const Value& name = sourceList[i];
        const std::string entry = "\"sources\"[" + std::to_string(i) + "]";
        if (!name.isText()) fail(entry + " is not a text");
        // Sheet names are relative to "mobile/".
        const std::string path = "mobile/" + name.asText();
        try {
            // Read past the asset cache: the texture alone holds the sheet's pixels, so that it can
            // let them go once a back end has its own copy, and read them again from the file.
            auto sheet = std::make_shared<platform::engine::AtlasTexture>(assets.getImage(path, false), name.asText());
            sheet->setReread([path] { return platform::display::AssetAccess::instance().getImage(path, false); });
            sheets.push_back(std::move(sheet));
        } catch (const Error& e) {
            fail(entry + ", sheet " + quotedPath(path) + ": " + e.text());
        }
    }

    StringHashMap<SharedFrames> pictures;
    std::unordered_map<std::int32_t, std::string> namesByKey;   // to report names sharing a key
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Value& image = images[i];
        std::string entry = "\"images\"[" + std::to_string(i) + "]";
        if (!image.isObject()) fail(entry + " is not an object");
        const Value idValue = image.get("id");
        // An id that is not text, such as a number, is converted with toText.
        const std::string id = idValue.isText() ? idValue.asText() : idValue.toText();
        entry += " (" + quotedPath(id) + ")";
        const Value frameList = image.get("frames");
        if (!frameList.isArray()) fail(entry + ": \"frames\" is missing or not an array");

        auto frames = std::make_shared<ImageFrameArray>();
        frames->reserve(frameList.size());
        for (std::size_t j = 0; j < frameList.size(); ++j) {
            const Value& frame = frameList[j];
            const std::string frameEntry = entry + ", frame " + std::to_string(j);
            if (!frame.isObject()) fail(frameEntry + " is not an object");
            // Each missing x, y, w or h key becomes 0.
            const platform::display::Rect rect{frameNumber(frame, "x", frameEntry), frameNumber(frame, "y", frameEntry),
                                               frameNumber(frame, "w", frameEntry), frameNumber(frame, "h", frameEntry)};
            const int sheet = frameInteger(frame, "atlas", frameEntry);
            // The atlas value is an index into the sources list, so with two sheets only 0 and 1
            // are accepted and 2 fails.
            if (sheet < 0 || static_cast<std::size_t>(sheet) >= sheets.size()) {
                fail(frameEntry + ": \"atlas\" " + std::to_string(sheet) + " names no sheet (there are " +
                     std::to_string(sheets.size()) + ")");
            }
            const int delay = frameInteger(frame, "delay", frameEntry);
            auto region = std::make_shared<platform::engine::TextureRegion>(sheets[static_cast<std::size_t>(sheet)], rect);
            frames->push_back(std::make_shared<ImageFrame>(std::move(region), delay));
        }

        // The map is keyed by hashCode. namesByKey remembers the last name seen for each key, so
        // two different names with the same key are traced.
        const std::int32_t key = StringHashMap<SharedFrames>::hashCode(id);
        auto [known, added] = namesByKey.emplace(key, id);
        if (!added && known->second != id) {
            PM_TRACE("Atlas index: " + quotedPath(id) + " has the same key as " + quotedPath(known->second) +
                     " and replaces it");
            known->second = id;
        }
        pictures.set(id, std::move(frames));
    }

    // The white picture must exist and have at least one frame; whiteReg is its first frame's
    // region.
    const SharedFrames white = pictures.get(WHITE_PICTURE);
    if (!white || white->empty()) fail(std::string("no picture ") + quotedPath(WHITE_PICTURE) + " with a frame");

    sources = std::move(sheets);
    index = std::move(pictures);
    whiteReg = white->front()->region;
}

// The result is null when the name is unknown, which is how requireFrames tells that a picture is
// missing.
SharedFrames ImageUtil::frames(std::string_view name) { return index.get(name); }

bool ImageUtil::hasImage(std::string_view name) { return index.exists(name); }

// Tries the name as given, then with ".png", then with ".gif".
bool ImageUtil::hasAuto(std::string_view name) {
    const std::string text(name);
    return hasImage(text) || hasImage(text + ".png") || hasImage(text + ".gif");
}

// Throws both for an unknown name and for a picture with an empty frame list, so the callers below
// can take the front frame without checking.
SharedFrames ImageUtil::requireFrames(std::string_view name) {
    SharedFrames found = frames(name);
    if (!found) throw Error("No picture " + quotedPath(std::string(name)) + " in the atlas index \"" + ATLAS_PATH + "\"");
    if (found->empty()) {
        throw Error("The picture " + quotedPath(std::string(name)) + " of the atlas index \"" + ATLAS_PATH +
                    "\" has no frame");
    }
    return found;
}

// Only the first frame's region is used, so an animated picture shows as still.
std::shared_ptr<render::ExtImage> ImageUtil::image(std::string_view name, int x, int y) {
    auto result = std::make_shared<render::ExtImage>(requireFrames(name)->front()->region);
    result->x = x;
    result->y = y;
    return result;
}

std::shared_ptr<render::ExtStamp> ImageUtil::stamp(std::string_view name, int x, int y) {
    return std::make_shared<render::ExtStamp>(requireFrames(name)->front()->region, x, y);
}

std::shared_ptr<render::ExtSprite> ImageUtil::sprite(std::string_view name, int x, int y) {
    // The sprite gets the picture's whole shared frame list, not a copy.
    auto result = std::make_shared<render::ExtSprite>(requireFrames(name));
    result->x = x;
    result->y = y;
    return result;
}

std::shared_ptr<render::ExtSprite> ImageUtil::autoSprite(const std::optional<std::string>& name, int x, int y) {
    if (!name) return nullptr;
    // Unlike hasAuto, ".gif" is tried before ".png", so when both exist the ".gif" picture is
    // chosen.
    for (const std::string& candidate : {*name, *name + ".gif", *name + ".png"}) {
        if (hasImage(candidate)) return sprite(candidate, x, y);
    }
    return nullptr;
}

std::shared_ptr<render::ExtStamp> ImageUtil::stampCopy(const render::ExtStamp& stamp) {
    // Copies only the region and position; colour, alpha and clip stay at the new stamp's
    // defaults, unlike in copy.
    return std::make_shared<render::ExtStamp>(stamp._region, stamp.x, stamp.y);
}

std::shared_ptr<render::SizedGraphic> ImageUtil::copy(const std::shared_ptr<render::SizedGraphic>& graphic) {
    // Sprites are tested before plain images because an ExtSprite is an ExtImage (copyImageFields
    // takes one). Testing images first would turn copied sprites into still images.
    if (auto stamp = std::dynamic_pointer_cast<render::ExtStamp>(graphic)) {
        auto result = std::make_shared<render::ExtStamp>(stamp->_region, stamp->x, stamp->y);
        result->set_color(stamp->get_color());
        result->alpha = stamp->alpha;
        result->_useClip = stamp->_useClip;
        result->_clipRect = stamp->_clipRect;
        if (stamp->_useClip) {
            result->width = stamp->width;
            result->height = stamp->height;
        }
        return result;
    }
    if (auto sprite = std::dynamic_pointer_cast<render::ExtSprite>(graphic)) {
        // The copy shares the frame list and resumes at the same frame, with the same playing and
        // reverse state.
        auto result = std::make_shared<render::ExtSprite>(sprite->player->_frames);
        copyImageFields(*sprite, *result);
        result->player->set_frame(sprite->player->_currFrame);
        result->player->playing = sprite->player->playing;
        result->player->reverse = sprite->player->reverse;
        return result;
    }
    if (auto image = std::dynamic_pointer_cast<render::ExtImage>(graphic)) {
        auto result = std::make_shared<render::ExtImage>(image->_region);
        copyImageFields(*image, *result);
        return result;
    }
    if (auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(graphic)) {
        auto result = std::make_shared<render::ExtGraphiclist>();
        // Members are copied one by one through copy, so nested lists become deep copies.
        for (const auto& member : list->_graphics) result->add(copy(member));
        return result;
    }
    // Any other kind of graphic is returned as it is, shared and not copied.
    return graphic;
}

bool ImageUtil::shouldMirror(render::SizedGraphic& graphic, bool horizontal, bool vertical, double x, double y,
                             platform::display::Point2D& point) {
    if (!horizontal && !vertical) return false;
    if (!graphic.visible) return false;
    // A relative graphic is measured from (x, y); otherwise from the origin.
    point = graphic.relative ? platform::display::Point2D{x, y} : platform::display::Point2D{};
    double left = 0;
    double right = 0;
    if (auto* list = dynamic_cast<render::ExtGraphiclist*>(&graphic)) {
        // left and right start at 0, so a list's span always includes 0, and an empty list spans
        // nothing.
        for (const auto& member : list->_graphics) {
            left = std::min(left, member->get_left());
            right = std::max(right, member->get_right());
        }
    } else {
        left = graphic.get_left();
        right = graphic.get_right();
    }
    left += point.x;
    right += point.x;
    // Only the horizontal direction is handled; a vertical-only request ends here with false.
    if (!horizontal) return false;
    const double screenWidth = platform::engine::EngineGlobals::width;
    // A graphic past the left edge is drawn again one screen width to the right. With a width of
    // 320 and x = 10, point.x becomes 330; past the right edge it would become -310.
    if (left < 0) {
        point.x = screenWidth + x;
        return true;
    }
    if (right > screenWidth) {
        point.x = x - screenWidth;
        return true;
    }
    return false;
}

}  // namespace utils
