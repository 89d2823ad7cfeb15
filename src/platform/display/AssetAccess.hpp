#pragma once
// Reads assets by path, relative to a root folder: texts, bytes, images (PNG, and GIF as its
// first frame or as all frames) and fonts (their raw bytes). Images and fonts may be cached.
// Callable from any thread (the boot worker reads assets while the main thread draws).
//
// The kind of an asset ("TEXT", "BINARY", "IMAGE", "SOUND", "MUSIC", "FONT") comes from its
// file extension; exists(path, kind) follows the rules of the asset kinds: no kind or "BINARY"
// accepts any asset, "SOUND" and "MUSIC" accept each other, "TEXT" also accepts a "BINARY" one.

#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/PixelImage.hpp"

namespace platform::display {

class AssetAccess {
public:
    /// One frame of an animated image: the whole picture and its display time.
    struct AnimatedFrame {
        std::shared_ptr<PixelImage> image;
        int delay = 0;   // milliseconds
    };

    explicit AssetAccess(std::string rootFolder);
    virtual ~AssetAccess() = default;

    const std::string& rootFolder() const { return root_; }

    /// The kind of the asset at path, from its extension.
    virtual std::string kindOf(const std::string& path) const;
    /// Whether a file exists at path and its kind is acceptable for the wanted kind (empty: any).
    virtual bool exists(const std::string& path, const std::string& kind = "") const;

    // The readers raise core::Error naming the asset when it is missing or cannot be decoded.
    std::vector<std::uint8_t> getBytes(const std::string& path) const;
    /// The file's bytes as UTF-8 text (unchanged).
    std::string getText(const std::string& path) const;
    /// The picture of a PNG file, or the first frame of a GIF file.
    std::shared_ptr<PixelImage> getImage(const std::string& path, bool useCache = true);
    /// Every frame of a GIF file (a PNG file gives one frame with delay 0).
    std::vector<AnimatedFrame> getFrames(const std::string& path) const;
    /// The raw bytes of a font file.
    std::shared_ptr<const std::vector<std::uint8_t>> getFont(const std::string& path, bool useCache = true);

    /// The bytes held by the cache: decoded images (4 bytes a pixel) and font files.
    std::size_t cachedImageBytes() const;
    std::size_t cachedFontBytes() const;

    /// The one-time initialisation of the program's asset layer: installs the library that
    /// `make` gives when none is installed yet. Once one is, it does nothing (`make` is not
    /// called) and gives false.
    static bool initialise(const std::function<std::shared_ptr<AssetAccess>()>& make);
    /// Installs (or, with null, removes) the asset layer whatever was there: for tests and tools.
    static void setInstance(std::shared_ptr<AssetAccess> instance);
    /// core::Error when none was set.
    static AssetAccess& instance();
    /// Whether an asset layer is installed.
    static bool hasInstance();

protected:
    /// The file's bytes, or false when it cannot be read.
    virtual bool readFile(const std::string& path, std::vector<std::uint8_t>& out) const;
    /// The file system path of an asset; core::Error for an absolute path or one that leaves
    /// the root folder.
    std::string filePath(const std::string& path) const;

private:
    std::string root_;
    mutable std::mutex cacheMutex_;
    std::map<std::string, std::shared_ptr<PixelImage>, std::less<>> images_;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>, std::less<>> fonts_;
};

}  // namespace platform::display
