// Level scripts on arbitrary text, parsed and run by the game's script host (its globals, Math
// and the game functions, over an empty scene). Errors raised as core::Error are the expected
// answer to bad scripts; any other exception, a crash or a leak is a finding. Scripts with loops
// or functions are only parsed: the language has no step limit, so they could run forever, as a
// level script with an endless loop would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/utils/Scripter.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/script/ScriptParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto tree = platform::script::ScriptParser().parseString(text);
        for (const char* endless : {"while", "for", "do", "function"})
            if (text.find(endless) != std::string_view::npos) return 0;
        const auto scene = std::make_shared<platform::engine::EngineScene>();
        const auto host = std::make_shared<utils::Scripter>(scene);
        host->executeScript(tree);
    } catch (const platform::core::Error&) {
    }
    return 0;
}
