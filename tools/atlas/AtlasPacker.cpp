/*
 * Packs the frames of still and animated pictures into as few sheets as it can and writes those
 * sheets with a JSON index of where each frame lies. Callers load() each file, add() the pictures,
 * pack() once and hand the result to write(). pack() sorts every frame by size, places each on the
 * first shelf of the first sheet with room, copies the pixels in, and records a Placement per
 * frame. indexText() turns those placements into the index that write() stores next to the sheets.
 */
#include "tools/atlas/AtlasPacker.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/PngReader.hpp"
#include "tools/OutputFile.hpp"
#include "tools/OutputSet.hpp"

namespace tools::atlas {

using platform::core::Error;
using platform::core::FileAccess;

namespace {

// One row of a sheet. Its height is fixed by the first frame placed in it, and nextX already
// includes the padding after the last frame.
struct Shelf {
    int y = 0;
    int height = 0;
    int nextX = 0;
};

// One sheet being filled. nextY is where its next shelf would start. usedWidth and usedHeight
// cover only the placed pixels, not the trailing padding, and become the sheet's final size.
struct Layout {
    std::vector<Shelf> shelves;
    int nextY = 0;
    int usedWidth = 0;
    int usedHeight = 0;
    bool oversize = false;   // holds one frame larger than a sheet
};

}  // namespace

// maxSheetSize bounds both sides of a sheet. Zero or negative sizes and negative padding are
// rejected here, so pack() never has to check them.
AtlasPacker::AtlasPacker(int maxSheetSize, int padding) : maxSheetSize_(maxSheetSize), padding_(padding) {
    if (maxSheetSize <= 0 || padding < 0) throw Error("Invalid atlas sheet size or padding");
}

// The bytes are recognised as GIF by their content, and anything else is decoded as PNG. Decoder
// errors are thrown again with the path in front, so the message names the bad file.
AtlasPacker::Picture AtlasPacker::load(const std::string& root, const std::string& path) {
    return OutputFile::withMemoryFor("read \"" + path + "\"", [&] {
        const std::vector<std::uint8_t> bytes = FileAccess::readBytes(root + "/" + path);
        Picture picture{path, {}};
        try {
            if (platform::formats::GifReader::isGif(bytes)) {
                for (auto& frame : platform::formats::GifReader::parseBytes(bytes))
                    picture.frames.push_back({frame.width, frame.height, std::move(frame.pixels), frame.delay});
            } else {
                auto image = platform::formats::PngReader::decode(bytes);
                picture.frames.push_back({image.width, image.height, std::move(image.pixels), 0});
            }
        } catch (const Error& e) {
            throw Error("\"" + path + "\": " + e.text());
        }
        return picture;
    });
}

void AtlasPacker::add(Picture picture) {
    // A picture is rejected if it has no frames, if a frame's pixel count is not width times
    // height, or if its name is already taken. Every later step indexes frames by these sizes.
    if (picture.frames.empty()) throw Error("\"" + picture.name + "\" has no frame");
    for (const Frame& frame : picture.frames) {
        if (frame.width <= 0 || frame.height <= 0 ||
            frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
            throw Error("\"" + picture.name + "\" has a frame whose pixels do not match its size");
    }
    for (const Picture& known : pictures_)
        if (known.name == picture.name) throw Error("\"" + picture.name + "\" is added twice");
    pictures_.push_back(std::move(picture));
}

AtlasPacker::Atlas AtlasPacker::pack() const {
    struct Slot {
        std::size_t picture;
        std::size_t frame;
    };
    std::vector<Slot> slots;
    // Each frame of each picture becomes one slot, so an animated GIF's frames are placed
    // independently and may end up on different sheets.
    for (std::size_t p = 0; p < pictures_.size(); ++p)
        for (std::size_t f = 0; f < pictures_[p].frames.size(); ++f) slots.push_back({p, f});
    const auto frameOf = [&](const Slot& s) -> const Frame& { return pictures_[s.picture].frames[s.frame]; };
    // Tallest first, then widest; ties in name and frame order, so the result never varies.
    std::stable_sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
        const Frame& fa = frameOf(a);
        const Frame& fb = frameOf(b);
        if (fa.height != fb.height) return fa.height > fb.height;
        if (fa.width != fb.width) return fa.width > fb.width;
        if (pictures_[a.picture].name != pictures_[b.picture].name)
            return pictures_[a.picture].name < pictures_[b.picture].name;
        return a.frame < b.frame;
    });

    Atlas atlas;
    std::vector<Layout> layouts;
    for (const Picture& picture : pictures_)
        atlas.images.push_back({picture.name, std::vector<Placement>(picture.frames.size())});

    // Frames arrive tallest first, so a shelf's first frame is at least as tall as any that
    // follows, and later frames fit under it. For example, with a limit of 1024 and padding 2, a
    // 100 x 50 frame opens sheet 0 with a shelf of nextX 102. A following 80 x 40 frame lands at
    // (102, 0) and raises usedWidth to 182.
    const auto place = [&](int w, int h) -> Placement {
        // A frame larger than the limit gets a sheet of exactly its own size. The oversize flag
        // keeps any other frame off that sheet.
        if (w > maxSheetSize_ || h > maxSheetSize_) {
            layouts.push_back(Layout{{}, h, w, h, true});
            return Placement{0, 0, w, h, static_cast<int>(layouts.size() - 1), 0};
        }
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            Layout& layout = layouts[i];
            if (layout.oversize) continue;
            Placement at{0, 0, w, h, static_cast<int>(i), 0};
            bool found = false;
            for (Shelf& shelf : layout.shelves) {
                if (h <= shelf.height && shelf.nextX + w <= maxSheetSize_) {
                    at.x = shelf.nextX;
                    at.y = shelf.y;
                    shelf.nextX += w + padding_;
                    found = true;
                    break;
                }
            }
            // Only when no shelf on this sheet has room is a new shelf opened below the others,
            // and only if the frame's full height still fits.
            if (!found && layout.nextY + h <= maxSheetSize_) {
                at.y = layout.nextY;
                layout.shelves.push_back(Shelf{layout.nextY, h, w + padding_});
                layout.nextY += h + padding_;
                found = true;
            }
            if (found) {
                layout.usedWidth = std::max(layout.usedWidth, at.x + w);
                layout.usedHeight = std::max(layout.usedHeight, at.y + h);
                return at;
            }
        }
        // No sheet had room, so a new sheet is started with this frame at its corner and a shelf
        // of the frame's height.
        layouts.push_back(Layout{{Shelf{0, h, w + padding_}}, h + padding_, w, h, false});
        return Placement{0, 0, w, h, static_cast<int>(layouts.size() - 1), 0};
    };
    for (const Slot& slot : slots) {
        const Frame& frame = frameOf(slot);
        Placement at = place(frame.width, frame.height);
        at.delay = frame.delay;
        atlas.images[slot.picture].frames[slot.frame] = at;
    }

    // Sheets are named atlas0.png, atlas1.png and so on by index, which matches each Placement's
    // atlas number. Their pixels start value-initialised, so padding and gaps stay at that value.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const Layout& layout = layouts[i];
        Sheet sheet{"atlas" + std::to_string(i) + ".png", layout.usedWidth, layout.usedHeight, {}};
        const std::string task = "build the sheet \"mobile/" + sheet.name + "\" of " + std::to_string(sheet.width) +
                                 " x " + std::to_string(sheet.height);
        OutputFile::withMemoryFor(task, [&] {
            sheet.pixels.resize(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
            atlas.sheets.push_back(std::move(sheet));
        });
    }
    // Each frame is copied row by row, because a frame row is contiguous but sheet rows are
    // sheet.width apart.
    for (const Slot& slot : slots) {
        const Frame& frame = frameOf(slot);
        const Placement& at = atlas.images[slot.picture].frames[slot.frame];
        Sheet& sheet = atlas.sheets[static_cast<std::size_t>(at.atlas)];
        for (int row = 0; row < frame.height; ++row) {
            const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(row) * frame.width;
            std::copy(from, from + frame.width,
                      sheet.pixels.begin() + static_cast<std::ptrdiff_t>(at.y + row) * sheet.width + at.x);
        }
    }
    return atlas;
}

std::string AtlasPacker::indexText(const Atlas& atlas) {
    // Names are quoted through nlohmann::json so quotes and control characters are escaped. The
    // rest of the text is assembled by hand in a fixed order.
    const auto text = [](const std::string& s) { return nlohmann::json(s).dump(); };
    std::string out = "{\"sources\": [";
    for (std::size_t i = 0; i < atlas.sheets.size(); ++i) out += (i ? ", " : "") + text(atlas.sheets[i].name);
    out += "],\n \"images\": [";
    // Images follow the order in which they were added, and frames follow their order in the
    // picture, not the packing order.
    for (std::size_t i = 0; i < atlas.images.size(); ++i) {
        const Image& image = atlas.images[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"id\": " + text(image.id) + ", \"frames\": [";
        for (std::size_t f = 0; f < image.frames.size(); ++f) {
            const Placement& p = image.frames[f];
            out += (f ? ", " : "") + std::string("{\"x\": ") + std::to_string(p.x) + ", \"y\": " + std::to_string(p.y) +
                   ", \"w\": " + std::to_string(p.w) + ", \"h\": " + std::to_string(p.h) +
                   ", \"atlas\": " + std::to_string(p.atlas) + ", \"delay\": " + std::to_string(p.delay) + "}";
        }
        out += "]}";
    }
    out += "\n ]}\n";
    return out;
}

void AtlasPacker::write(const Atlas& atlas, const std::string& root) {
    const std::string folder = root + "/mobile";
    FileAccess::createDirectory(folder);
    // The index places pictures on its own sheets: beside the sheets of another run it would show
    // the wrong pixels, so the sheets and the index replace the old ones together.
    OutputSet files;
    for (const Sheet& sheet : atlas.sheets)
        files.addPng(folder + "/" + sheet.name, sheet.width, sheet.height, sheet.pixels);
    files.addMade(folder + "/atlas.json", [&] { return indexText(atlas); });
    files.replace();
}

}  // namespace tools::atlas
