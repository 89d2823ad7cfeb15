// Compact binary map reader on arbitrary bytes: a core::Error (the end-of-data error included) is
// the expected answer to bad input; any other exception, a crash or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/objects/BinaryTmxReader.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TmxReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::BytesReader input(std::span<const std::uint8_t>(data, size));
    try {
        auto map = objects::BinaryTmxReader::run(input);
        platform::formats::TmxReader::fixObjectPlacement(map);
    } catch (const platform::core::Error&) {
    }
    return 0;
}
