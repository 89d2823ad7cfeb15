// Level-script parser on arbitrary bytes: a core::Error (a syntax error) is the expected answer
// to bad input; any other exception, a crash, a stack overflow or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/script/ScriptParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::script::ScriptParser().parseString(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::core::Error&) {
    }
    return 0;
}
