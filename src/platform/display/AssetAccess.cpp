/*
 * Maps asset paths onto files under a root folder and reads them as bytes, text, decoded images or
 * font bytes. Every read goes through filePath, which rejects absolute paths and ".." segments,
 * and then through readFile. getBytes turns a failed read into core::Error, and getText, getImage,
 * getFrames and getFont build on getBytes. Decoded images and font bytes are cached per path in
 * maps guarded by cacheMutex_, with the read and decode done outside that lock. The program-wide
 * instance sits in a function-local static behind its own mutex, installed once by initialise or
 * replaced by setInstance.
 */
#include "platform/display/AssetAccess.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>

#include "platform/core/Error.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/PngReader.hpp"

namespace platform::display {

namespace {

// Gives the text after the last dot, lower-cased, or empty when there is no dot or the last dot
// lies in a folder name. Examples: "Img/Hero.PNG" gives "png", "v1.2/readme" gives "" and "notes."
// gives "".
std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::shared_ptr<AssetAccess>& installed() {
    static std::shared_ptr<AssetAccess> instance;
    return instance;
}
std::mutex& installedMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// Trailing slashes are dropped so that filePath joins the parts with a single slash: "assets//"
// becomes "assets". The size check keeps a root of "/" as it is.
AssetAccess::AssetAccess(std::string rootFolder) : root_(std::move(rootFolder)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

// Extensions are compared lower-cased, so "A.PNG" is an IMAGE. An unknown or missing extension
// gives BINARY, and this base never answers MUSIC.
std::string AssetAccess::kindOf(const std::string& path) const {
    const std::string ext = lowerExtension(path);
    if (ext == "png" || ext == "gif" || ext == "jpg" || ext == "jpeg") return "IMAGE";
    if (ext == "wav" || ext == "ogg") return "SOUND";
    if (ext == "otf" || ext == "ttf") return "FONT";
    if (ext == "json" || ext == "txt" || ext == "xml" || ext == "tmx" || ext == "lvs" || ext == "bfont" ||
        ext == "csv" || ext == "tsv") {
        return "TEXT";
    }
    return "BINARY";
}

// A path that filePath rejects counts as missing here instead of raising.
bool AssetAccess::exists(const std::string& path, const std::string& kind) const {
    std::string file;
    try {
        file = filePath(path);
    } catch (const core::Error&) {
        return false;
    }
    struct stat info {};
    // Only regular files count, so a folder at the path is not an asset.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (kind.empty() || kind == "BINARY") return true;
    const std::string have = kindOf(path);
    if (have == kind) return true;
    // Since kindOf here never gives MUSIC, a request for MUSIC is met by .wav and .ogg files.
    if ((kind == "SOUND" || kind == "MUSIC") && (have == "SOUND" || have == "MUSIC")) return true;
    return have == "BINARY" && kind == "TEXT";
}

std::string AssetAccess::filePath(const std::string& path) const {
    if (path.empty() || path.front() == '/') throw core::Error("Invalid asset path \"" + path + "\"");
    std::size_t start = 0;
    // Checks every '/'-separated segment, including the empty one after a trailing slash, and
    // refuses a segment only when it is exactly "..". Example: "maps/../x" fails on its second
    // segment, while "a..b/c" passes. The loop ends once start has passed the string's end.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) throw core::Error("Invalid asset path \"" + path + "\"");
        start = end + 1;
    }
    return root_ + "/" + path;
}

bool AssetAccess::readFile(const std::string& path, std::vector<std::uint8_t>& out) const {
    const std::string file = filePath(path);
    struct stat info {};
    // Checked before opening so that only a regular file is read; a bad path has already raised
    // core::Error in filePath.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only a stream marked bad fails.
    return !in.bad();
}

std::vector<std::uint8_t> AssetAccess::getBytes(const std::string& path) const {
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) throw core::Error("Asset not found: \"" + path + "\"");
    return bytes;
}

std::string AssetAccess::getText(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = getBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The cache is looked up and filled in two separate locked steps while the read and decode run
// unlocked, so two threads may decode the same path at once. With useCache false the cache is
// neither read nor filled.
std::shared_ptr<PixelImage> AssetAccess::getImage(const std::string& path, bool useCache) {
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        if (auto it = images_.find(path); it != images_.end()) return it->second;
    }
    const std::vector<std::uint8_t> bytes = getBytes(path);
    std::shared_ptr<PixelImage> image;
    try {
        // The format comes from the bytes, not the extension: anything that is not a GIF is handed
        // to PngReader.
        if (formats::GifReader::isGif(bytes)) {
            // A picture is the file's first frame: the frames after it are not read.
            auto first = formats::GifReader::firstFrame(bytes);
            image = std::make_shared<PixelImage>(first.width, first.height, std::move(first.pixels));
        } else {
            auto decoded = formats::PngReader::decode(bytes);
            image = std::make_shared<PixelImage>(decoded.width, decoded.height, std::move(decoded.pixels));
        }
    } catch (const core::Error& e) {
        // Decode errors and running out of memory both come out as core::Error naming the asset,
        // so callers catch one type.
        throw core::Error("Could not decode image \"" + path + "\": " + e.text());
    } catch (const std::bad_alloc&) {
        throw core::Error("Could not decode image \"" + path + "\": not enough memory");
    }
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        images_.emplace(path, image);   // a racing reader may have stored it first: keep that one
        // emplace leaves an existing entry in place, so find returns whichever image was stored
        // first, and every caller shares it.
        return images_.find(path)->second;
    }
    return image;
}

// Not cached: each call reads and decodes the file again.
std::vector<AssetAccess::AnimatedFrame> AssetAccess::getFrames(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = getBytes(path);
    std::vector<AnimatedFrame> result;
    try {
        if (formats::GifReader::isGif(bytes)) {
            for (auto& f : formats::GifReader::parseBytes(bytes)) {
                result.push_back({std::make_shared<PixelImage>(f.width, f.height, std::move(f.pixels)), f.delay});
            }
        } else {
            auto decoded = formats::PngReader::decode(bytes);
            result.push_back(
                {std::make_shared<PixelImage>(decoded.width, decoded.height, std::move(decoded.pixels)), 0});
        }
    } catch (const core::Error& e) {
        throw core::Error("Could not decode image \"" + path + "\": " + e.text());
    } catch (const std::bad_alloc&) {
        throw core::Error("Could not decode image \"" + path + "\": not enough memory");
    }
    return result;
}

std::size_t AssetAccess::cachedImageBytes() const {
    std::lock_guard lock(cacheMutex_);
    std::size_t bytes = 0;
    for (const auto& [path, image] : images_) bytes += image->pixels().size_bytes();
    return bytes;
}

std::size_t AssetAccess::cachedFontBytes() const {
    std::lock_guard lock(cacheMutex_);
    std::size_t bytes = 0;
    for (const auto& [path, font] : fonts_) bytes += font->size();
    return bytes;
}

std::shared_ptr<const std::vector<std::uint8_t>> AssetAccess::getFont(const std::string& path, bool useCache) {
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        if (auto it = fonts_.find(path); it != fonts_.end()) return it->second;
    }
    auto font = std::make_shared<const std::vector<std::uint8_t>>(getBytes(path));
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        fonts_.emplace(path, font);
        return fonts_.find(path)->second;
    }
    return font;
}

// The unlocked hasInstance check spares a call to make in the usual case. The second check under
// the lock settles a race with a thread that installed first: then the library made here is
// dropped and false is returned.
bool AssetAccess::initialise(const std::function<std::shared_ptr<AssetAccess>()>& make) {
    if (hasInstance()) return false;
    // Made outside the lock: the library may use the asset layer while it is made.
    std::shared_ptr<AssetAccess> made = make();
    std::lock_guard lock(installedMutex());
    if (installed()) return false;
    installed() = std::move(made);
    return true;
}

void AssetAccess::setInstance(std::shared_ptr<AssetAccess> instance) {
    std::lock_guard lock(installedMutex());
    installed() = std::move(instance);
}

bool AssetAccess::hasInstance() {
    std::lock_guard lock(installedMutex());
    return installed() != nullptr;
}

AssetAccess& AssetAccess::instance() {
    std::lock_guard lock(installedMutex());
    if (!installed()) throw core::Error("The asset layer is not initialised");
    return *installed();
}

}  // namespace platform::display
