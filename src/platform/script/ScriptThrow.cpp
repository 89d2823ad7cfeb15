#include "platform/script/ScriptThrow.hpp"

namespace platform::script {

ScriptThrow::ScriptThrow(core::Value value, std::string source)
    : core::Error((source.empty() ? "" : source + ": ") + value.toText()),
      value_(std::move(value)),
      source_(std::move(source)) {}

}  // namespace platform::script
