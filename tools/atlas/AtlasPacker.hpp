#pragma once
// Packs pictures onto sheet images and describes them in the atlas index "mobile/atlas.json":
//
//   {"sources": ["atlas0.png", ...],            sheet files under "mobile/", in order
//    "images": [{"id": picture name,            the asset path of the source picture
//                "frames": [{"x", "y", "w", "h",  the frame's rectangle on its sheet
//                            "atlas",             the sheet's index in "sources"
//                            "delay"}]}]}         display time in milliseconds (0 for a still)
//
// Frames go onto shelves, tallest first, with a transparent gap between rectangles; a sheet is
// at most maxSheetSize square and is cut to the area it uses. A frame larger than that gets a
// sheet of its own. Pixels are copied unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/PixelBuffer.hpp"

namespace tools::atlas {

class AtlasPacker {
public:
    struct Frame {
        int width = 0;
        int height = 0;
        platform::core::PixelBuffer pixels;   // 0xAARRGGBB, rows from the top
        int delay = 0;                        // milliseconds
    };
    struct Picture {
        std::string name;
        std::vector<Frame> frames;
    };
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
        int atlas = 0;
        int delay = 0;
    };
    struct Sheet {
        std::string name;   // file name under "mobile/"
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    struct Image {
        std::string id;
        std::vector<Placement> frames;
    };
    struct Atlas {
        std::vector<Sheet> sheets;
        std::vector<Image> images;   // in the order the pictures were added
    };

    explicit AtlasPacker(int maxSheetSize = 1024, int padding = 1);

    /// A picture of the asset folder under its asset path: a PNG file as one frame with delay 0,
    /// a GIF file as all its frames with their delays. core::Error naming the path when it cannot
    /// be read or there is not enough memory for it.
    static Picture load(const std::string& root, const std::string& path);

    /// Adds a picture; core::Error for a second picture of the same name, a picture without
    /// frames, or a frame whose pixels do not match its size.
    void add(Picture picture);
    /// Places every frame and draws the sheets; core::Error naming the sheet when there is not
    /// enough memory for it.
    Atlas pack() const;

    /// The text of the atlas index.
    static std::string indexText(const Atlas& atlas);
    /// Writes the sheets and "atlas.json" into root + "/mobile", replacing the old ones all together
    /// or not at all; core::Error naming the file that could not be written. Sheets of an older,
    /// larger atlas past the new ones stay as they are, named by no index.
    static void write(const Atlas& atlas, const std::string& root);

private:
    int maxSheetSize_;
    int padding_;
    std::vector<Picture> pictures_;
};

}  // namespace tools::atlas
