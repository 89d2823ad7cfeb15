#include "game/utils/CustomSharedObject.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "game/utils/CustomSerializer.hpp"
#include "game/utils/CustomUnserializer.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/KeepAside.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/formats/ClassResolver.hpp"

// By name: the store of `getLocal`, and `getData` as a byte buffer (null when there is nothing).
PM_REGISTER_CLASS(utils::CustomSharedObject, "utils.CustomSharedObject", platform::display::LocalStore) {
    using T = utils::CustomSharedObject;
    using platform::core::Value;
    c.staticMethod("getLocal", [](const platform::core::Arguments& a) {
        const std::string localPath = a[1].isNull() ? std::string() : a.get<std::string>(1, "");
        return Value(std::static_pointer_cast<platform::core::Object>(T::getLocal(a.get<std::string>(0, ""), localPath)));
    });
    c.method("getData", [](T& self, const platform::core::Arguments&) {
        std::vector<std::uint8_t> bytes = self.getData();
        if (bytes.empty()) return Value();
        return Value(std::make_shared<platform::core::ByteBuffer>(std::move(bytes)));
    });
}

namespace utils {

using platform::core::AtomicFile;
using platform::core::FileAccess;
using platform::core::Value;

namespace {

std::int32_t lengthPrefix(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool wellFormed(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && static_cast<std::int64_t>(lengthPrefix(bytes)) + 4 ==
                                    static_cast<std::int64_t>(bytes.size());
}

/// The file's bytes; `present` tells whether there is anything at the path at all (a file that
/// is there but cannot be read is present, and gives nothing).
std::optional<std::vector<std::uint8_t>> readIfPresent(const std::string& path, bool& present) {
    std::error_code error;
    present = std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
    if (!present) return std::nullopt;
    try {
        if (FileAccess::isDirectory(path)) return std::nullopt;
        return FileAccess::readBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The path with every run of "/" made one and no "/" at its end (unless it is the root): the
/// same place on disk, and traces that read plainly.
std::string withSingleSlashes(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path)
        if (c != '/' || out.empty() || out.back() != '/') out.push_back(c);
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

/// True when something is at the path that is not a file (a folder, say): a replacement cannot
/// be renamed over it.
bool presentButNoFile(const std::string& path) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular &&
           type != std::filesystem::file_type::symlink && type != std::filesystem::file_type::none;
}

}  // namespace

CustomSharedObject::CustomSharedObject(std::string name, std::string localPath, std::string folder)
    : LocalStore(std::move(name), std::move(localPath)), folder_(std::move(folder)) {}

std::string CustomSharedObject::directory() const {
    const std::string base = folder_.empty() ? platform::display::SystemServices::applicationDirectory() : folder_;
    return withSingleSlashes(base + "/" + localPath());
}

std::string CustomSharedObject::filePath() const { return withSingleSlashes(directory() + "/" + name() + ".sav"); }

std::string CustomSharedObject::backupPath() const { return withSingleSlashes(directory() + "/" + name() + ".sav.bak"); }

std::shared_ptr<CustomSharedObject> CustomSharedObject::getLocal(const std::string& name, const std::string& localPath,
                                                                 bool, const std::string& folder) {
    auto store = std::make_shared<CustomSharedObject>(name, localPath, folder);
    store->open();
    return store;
}

void CustomSharedObject::open() {
    const std::string mainPath = filePath();
    const std::string backup = backupPath();
    // A replacement cut short by a crash leaves its temporary file; the file it was to replace is whole.
    for (const std::string& path : {mainPath, backup})
        if (AtomicFile::removeTemporary(path)) PM_TRACE("Removed the unfinished save file " + AtomicFile::temporaryPath(path));

    const FileContent main = readMain(mainPath);
    if (main.record) {
        data = *main.record;
        bool backupPresent = false;
        const auto backupBytes = readIfPresent(backup, backupPresent);
        if (presentButNoFile(backup)) {
            // Nothing could be saved beside it: it goes aside as a damaged main file does.
            PM_TRACE("The save backup " + backup + " is no file: it is kept aside");
            pending_.push_back({backup, "unreadable"});
        } else if (data.size() == 0 && backupPresent && backupBytes != main.bytes) {
            // An empty record is a new game; the backup beside it may still hold one, and the
            // first save would overwrite it.
            PM_TRACE("The save file " + mainPath + " holds an empty record: a new game; its backup is kept aside");
            pending_.push_back({backup, "unused"});
            newGameBesideOldFiles_ = true;
        }
        moveAside();
        return;
    }
    if (!main.present) {
        // No main file is a new game; a backup left without it is kept, not overwritten.
        bool backupPresent = false;
        readIfPresent(backup, backupPresent);
        if (backupPresent) {
            PM_TRACE("No save file " + mainPath + ": a new game; its backup is kept aside");
            pending_.push_back({backup, "unused"});
            newGameBesideOldFiles_ = true;
            moveAside();
        }
        return;
    }
    const FileContent copy = readBackup(backup);
    pending_.push_back({mainPath, "unreadable"});
    // A backup that gives nothing back (an empty record) recovers nothing either.
    if (copy.record && copy.record->size() > 0) {
        PM_TRACE("The save file " + mainPath + " is damaged: the game is read from " + backup);
        data = *copy.record;
    } else {
        PM_TRACE("Neither " + mainPath + " nor " + backup + " can be read: a new game starts");
        if (copy.present) pending_.push_back({backup, "unreadable"});
        unreadable_ = true;
        newGameBesideOldFiles_ = true;
    }
    moveAside();
}

bool CustomSharedObject::keepAside() {
    for (const std::string& path : {filePath(), backupPath()}) {
        bool present = false;
        readIfPresent(path, present);
        const bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const platform::core::KeepAside::File& a) { return a.path == path; });
        if (present && !waiting) pending_.push_back({path, "unreadable"});
    }
    return moveAside();
}

bool CustomSharedObject::moveAside() {
    pending_ = platform::core::KeepAside::move(pending_, keptAside_, "the save is not written");
    return pending_.empty();
}

CustomSharedObject::FileContent CustomSharedObject::readMain(const std::string& path) {
    FileContent content;
    const auto bytes = readIfPresent(path, content.present);
    if (bytes && wellFormed(*bytes)) content.record = parse(std::string(bytes->begin() + 4, bytes->end()), path);
    content.bytes = bytes;
    return content;
}

CustomSharedObject::FileContent CustomSharedObject::readBackup(const std::string& path) {
    FileContent content;
    const auto bytes = readIfPresent(path, content.present);
    if (bytes && bytes->size() >= 4) content.record = parse(std::string(bytes->begin() + 4, bytes->end()), path);
    return content;
}

std::optional<Value> CustomSharedObject::parse(const std::string& text, const std::string& path) {
    // A well-formed file with no text holds an empty store.
    if (text.empty()) return Value::object();
    try {
        CustomUnserializer reader(text);
        reader.setResolver(&platform::formats::ClassResolver::registry());
        Value value = reader.unserialize();
        if (value.isObject()) return value;
        PM_TRACE("The save file " + path + " holds no record");
    } catch (const std::exception& e) {
        PM_TRACE("The save file " + path + " cannot be read: " + e.what());
    }
    return std::nullopt;
}

std::vector<std::uint8_t> CustomSharedObject::fileBytes(const std::string& text) {
    if (text.size() > 0x7FFFFFFF) throw platform::core::Error("Save data too large");
    const auto length = static_cast<std::uint32_t>(text.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + text.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((length >> shift) & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

int CustomSharedObject::flush(int) {
    if (data.size() == 0) return 0;
    const std::vector<std::uint8_t> bytes = fileBytes(CustomSerializer::run(data));
    if (!moveAside()) return 1;
    bool mainWritten = false;
    try {
        FileAccess::createDirectory(directory());
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        AtomicFile::replace(filePath(), view);
        mainWritten = true;
        AtomicFile::replace(backupPath(), view);
    } catch (const std::exception& e) {
        // The game is saved once the main file is written; a backup that failed only means the
        // next damaged main file has nothing to fall back on, so it is traced, not reported.
        if (mainWritten) {
            PM_TRACE("The game was saved to " + filePath() + ", but its backup could not be written: " + e.what());
            return 0;
        }
        PM_TRACE(std::string("The game could not be saved: ") + e.what());
        return 1;
    }
    return 0;
}

std::vector<std::uint8_t> CustomSharedObject::getData() const {
    if (data.size() == 0) return {};
    try {
        return fileBytes(CustomSerializer::run(data));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace utils
