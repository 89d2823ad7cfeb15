#include "game/utils/CustomSharedObject.hpp"

#include <exception>
#include <filesystem>

#include "game/utils/CustomSerializer.hpp"
#include "game/utils/CustomUnserializer.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/formats/ClassResolver.hpp"

namespace utils {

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

std::vector<std::uint8_t> readIfPresent(const std::string& path, bool& present) {
    present = false;
    try {
        if (!FileAccess::exists(path) || FileAccess::isDirectory(path)) return {};
        std::vector<std::uint8_t> bytes = FileAccess::readBytes(path);
        present = true;
        return bytes;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

CustomSharedObject::CustomSharedObject(std::string name, std::string localPath, std::string folder)
    : LocalStore(std::move(name), std::move(localPath)), folder_(std::move(folder)) {}

std::string CustomSharedObject::directory() const {
    const std::string base = folder_.empty() ? platform::display::SystemServices::applicationDirectory() : folder_;
    return base + "/" + localPath();
}

std::string CustomSharedObject::filePath() const { return directory() + "/" + name() + ".sav"; }

std::string CustomSharedObject::backupPath() const { return directory() + "/" + name() + ".sav.bak"; }

std::shared_ptr<CustomSharedObject> CustomSharedObject::getLocal(const std::string& name, const std::string& localPath,
                                                                 bool, const std::string& folder) {
    auto store = std::make_shared<CustomSharedObject>(name, localPath, folder);
    std::optional<Value> stored = readMain(store->filePath());
    if (!stored) stored = readBackup(store->backupPath());
    if (stored) store->data = *stored;
    return store;
}

std::optional<Value> CustomSharedObject::readMain(const std::string& path) {
    bool present = false;
    const std::vector<std::uint8_t> bytes = readIfPresent(path, present);
    if (!present || !wellFormed(bytes)) return std::nullopt;
    return parse(std::string(bytes.begin() + 4, bytes.end()));
}

std::optional<Value> CustomSharedObject::readBackup(const std::string& path) {
    bool present = false;
    const std::vector<std::uint8_t> bytes = readIfPresent(path, present);
    if (!present || bytes.size() < 4) return std::nullopt;
    return parse(std::string(bytes.begin() + 4, bytes.end()));
}

std::optional<Value> CustomSharedObject::parse(const std::string& text) {
    // A well-formed file with no text holds an empty store.
    if (text.empty()) return Value::object();
    try {
        CustomUnserializer reader(text);
        reader.setResolver(&platform::formats::ClassResolver::registry());
        Value value = reader.unserialize();
        if (!value.isObject()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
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

void CustomSharedObject::replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    FileAccess::writeBytes(temporary, bytes);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw platform::core::Error("Cannot replace " + path);
    }
}

int CustomSharedObject::flush(int) {
    if (data.size() == 0) return 0;
    const std::vector<std::uint8_t> bytes = fileBytes(CustomSerializer::run(data));
    try {
        FileAccess::createDirectory(directory());
        replaceFile(filePath(), bytes);
        replaceFile(backupPath(), bytes);
    } catch (const std::exception&) {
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
