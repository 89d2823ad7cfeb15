#include "game/DefaultAssetLibrary.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "game/Main.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/FontRegistry.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/formats/PngWriter.hpp"
#include "platform/formats/TextUnserializer.hpp"

using platform::core::Error;
using platform::core::FileAccess;
using platform::core::Value;

namespace {

bool commandLineHas(const std::string& argument) {
    const auto a = platform::display::SystemServices::arguments();
    return std::find(a.begin(), a.end(), argument) != a.end();
}

/// A small picture standing in for an image of the engine's debug console or logo: a frame in
/// the given colour around a dark middle.
std::vector<std::uint8_t> placeholderImage(std::uint32_t color) {
    constexpr int size = 16;
    std::vector<std::uint32_t> pixels(size * size, 0xFF1C1C1C);
    for (int i = 0; i < size; ++i) {
        pixels[i] = pixels[(size - 1) * size + i] = color;
        pixels[i * size] = pixels[i * size + size - 1] = color;
    }
    return platform::formats::PngWriter::encode(size, size, pixels);
}

/// A field of a manifest record when it is a text; null otherwise (missing, or of another type).
Value textField(const Value& record, const char* name) {
    const Value v = record.isObject() ? record.get(name) : Value();
    return v.isText() ? v : Value();
}

}  // namespace

const std::vector<std::string>& DefaultAssetLibrary::builtInFonts() {
    static const std::vector<std::string> ids = {"assets/gui/fonts/SourceHanSansSC-Normal.otf",
                                                 "assets/pf_ronda_seven.ttf", "font/04B_03__.ttf"};
    return ids;
}

const std::vector<std::string>& DefaultAssetLibrary::builtInImages() {
    static const std::vector<std::string> ids = {
        "graphics/debug/console_debug.png",  "graphics/debug/console_hidden.png", "graphics/debug/console_logo.png",
        "graphics/debug/console_output.png", "graphics/debug/console_pause.png",  "graphics/debug/console_play.png",
        "graphics/debug/console_step.png",   "graphics/debug/console_visible.png", "graphics/preloader/logo.png"};
    return ids;
}

DefaultAssetLibrary::DefaultAssetLibrary()
    : DefaultAssetLibrary(platform::display::SystemServices::applicationDirectory(), commandLineHas("-livereload")) {}

DefaultAssetLibrary::DefaultAssetLibrary(const std::string& rootFolder, bool liveReload)
    : AssetAccess(rootFolder), rootPath_(AssetAccess::rootFolder() + "/") {
    // The built-in fonts by the names texts may use.
    const auto& fonts = builtInFonts();
    platform::display::FontRegistry::add("Source Han Sans SC Normal", fonts[0]);
    platform::display::FontRegistry::add("PF Ronda Seven", fonts[1]);
    platform::display::FontRegistry::add("04b03", fonts[2]);
    addBuiltIns();
    loadManifest();
    if (liveReload) {
        manifestFullPath_ = FileAccess::absolutePath(MANIFEST);
        try {
            lastModified_ = static_cast<double>(FileAccess::modificationTimeMs(manifestFullPath_));
        } catch (const Error&) {
            lastModified_ = 0;   // no manifest yet: the first one that appears is read
        }
        timer_ = std::make_unique<platform::app::AppTimer>(RELOAD_PERIOD_MS, [this] { this->liveReload(); });
    }
}

void DefaultAssetLibrary::addBuiltIns() {
    // The order of the entries: the two outline fonts, the console images, the logo, the
    // engine's default font.
    const auto& fonts = builtInFonts();
    const auto& images = builtInImages();
    // The same pictures for every library of the run: encoded once.
    static const std::vector<std::vector<std::uint8_t>> placeholders = [] {
        std::vector<std::vector<std::uint8_t>> encoded;
        for (const std::uint32_t color : {0xFFE0A030u, 0xFF808080u, 0xFF30A0E0u, 0xFFE0E0E0u, 0xFFE05050u,
                                          0xFF50E050u, 0xFF5050E0u, 0xFFE0E050u, 0xFF40C0A0u})
            encoded.push_back(placeholderImage(color));
        return encoded;
    }();
    std::unique_lock lock(tablesLock_);
    const auto font = [&](const std::string& id) {
        className_[id] = BuiltIn{true, {}};
        type_.set(id, Value("FONT"));
    };
    font(fonts[0]);
    font(fonts[1]);
    for (std::size_t i = 0; i < images.size(); ++i) {
        className_[images[i]] = BuiltIn{false, placeholders.at(i)};
        type_.set(images[i], Value("IMAGE"));
    }
    font(fonts[2]);
}

void DefaultAssetLibrary::loadManifest() {
    {
        std::unique_lock lock(tablesLock_);
        manifestDamage_.clear();
        manifestMissingFrom_.clear();
    }
    try {
        std::vector<std::uint8_t> bytes;
        bool read = false;
        if (FileAccess::exists(MANIFEST) && !FileAccess::isDirectory(MANIFEST)) {
            try {
                bytes = FileAccess::readBytes(MANIFEST);
                read = true;
            } catch (const Error&) {
            }
        }
        if (!read) {
            PM_TRACE("Warning: Could not load asset manifest (bytes was null)");
            std::error_code ignored;
            const std::string folder = std::filesystem::current_path(ignored).string();
            std::unique_lock lock(tablesLock_);
            manifestMissingFrom_ = folder.empty() ? "." : folder;
            return;
        }
        const std::string text(bytes.begin(), bytes.end());
        if (text.empty()) return;
        const Value list = platform::formats::TextUnserializer::run(text);
        if (!list.isArray()) throw Error("the manifest is not a list but " + list.toText());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A field that is missing or no text is kept as null, and the reading goes on: an id
            // without a path or kind is known but cannot be read, and a record without an id
            // names nothing anyone can ask for.
            const Value& record = list[i];
            const Value id = textField(record, "id");
            const Value path = textField(record, "path");
            const Value type = textField(record, "type");
            if (id.isNull() || path.isNull() || type.isNull())
                PM_TRACE("Warning: asset manifest record " + std::to_string(i) + " lacks a text id, path or type",
                         record);
            if (id.isNull()) continue;
            std::unique_lock lock(tablesLock_);
            if (className_.count(id.asText())) continue;   // a built-in entry always wins
            path_.set(id.asText(), path);
            type_.set(id.asText(), type);
        }
    } catch (const std::exception& e) {
        const std::string damage = std::string(MANIFEST) + ": " + e.what();
        PM_TRACE("Warning: Could not load asset manifest (" + damage + ")");
        std::unique_lock lock(tablesLock_);
        manifestDamage_ = damage;
    }
}

void DefaultAssetLibrary::liveReload() {
    // The boot worker reads the tables: a change waits until the boot is done.
    if (Main::instance && !Main::instance->bootReady) return;
    double modified = 0;
    try {
        modified = static_cast<double>(FileAccess::modificationTimeMs(manifestFullPath_));
    } catch (const Error&) {
        return;   // cannot be read now: taken as unchanged
    }
    if (modified <= lastModified_) return;
    lastModified_ = modified;
    loadManifest();
    onChange.dispatch();
}

bool DefaultAssetLibrary::accepts(const std::string& have, const std::string& wanted) {
    if (wanted == have) return true;
    if ((wanted == "SOUND" || wanted == "MUSIC") && (have == "MUSIC" || have == "SOUND")) return true;
    return wanted.empty() || wanted == "BINARY" || (have == "BINARY" && wanted == "TEXT");
}

std::string DefaultAssetLibrary::kindOf(const std::string& id) const {
    std::shared_lock lock(tablesLock_);
    const Value& t = type_.get(id);
    return t.isText() ? t.asText() : std::string();
}

bool DefaultAssetLibrary::exists(const std::string& id, const std::string& kind) const {
    std::shared_lock lock(tablesLock_);
    const Value& t = type_.get(id);
    return t.isText() && accepts(t.asText(), kind);
}

std::vector<std::string> DefaultAssetLibrary::list(const std::string& kind) const {
    std::shared_lock lock(tablesLock_);
    std::vector<std::string> ids;
    for (const auto& [id, t] : type_.entries()) {
        if (kind.empty() || (t.isText() && accepts(t.asText(), kind))) ids.push_back(id);
    }
    return ids;
}

std::string DefaultAssetLibrary::pathOf(const std::string& id) const {
    std::shared_lock lock(tablesLock_);
    const Value& p = path_.get(id);
    return p.isText() ? p.asText() : std::string();
}

platform::app::PcmSound DefaultAssetLibrary::getAudioBuffer(const std::string& id) const {
    const std::vector<std::uint8_t> bytes = getBytes(id);
    return platform::app::SoundDecoder::decode(bytes, id);
}

bool DefaultAssetLibrary::readFile(const std::string& id, std::vector<std::uint8_t>& out) const {
    std::string relative;
    {
        std::shared_lock lock(tablesLock_);
        if (auto it = className_.find(id); it != className_.end()) {
            if (!it->second.fromFile) {
                out = it->second.bytes;
                return true;
            }
            relative = id;
        } else {
            const Value& p = path_.get(id);
            // Not an asset of this library; when the manifest was cut short, that is the likely reason.
            if (!p.isText() && !manifestDamage_.empty())
                throw Error("Asset not found: \"" + id + "\" (the asset manifest is damaged: " + manifestDamage_ + ")");
            // Started from another folder, the program finds no manifest: say so.
            if (!p.isText() && !manifestMissingFrom_.empty())
                throw Error("Asset not found: \"" + id + "\" (the asset manifest \"" + MANIFEST +
                            "\" is missing from the working folder " + manifestMissingFrom_ + ")");
            if (!p.isText()) return false;
            relative = p.asText();
        }
    }
    // A listed file that is missing or unreadable has no bytes, as an asset that is not listed.
    try {
        out = FileAccess::readBytes(filePath(relative));
    } catch (const Error&) {
        return false;
    }
    return true;
}
