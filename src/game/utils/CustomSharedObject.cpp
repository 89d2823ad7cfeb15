#include "game/utils/CustomSharedObject.hpp"

#include "platform/formats/TextSerializer.hpp"

namespace utils {

CustomSharedObject::CustomSharedObject(std::string name, std::string localPath)
    : LocalStore(std::move(name), std::move(localPath)) {}

std::vector<std::uint8_t> CustomSharedObject::getData() const {
    const std::string text = platform::formats::TextSerializer::run(data);
    const auto length = static_cast<std::uint32_t>(text.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + text.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((length >> shift) & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

}  // namespace utils
