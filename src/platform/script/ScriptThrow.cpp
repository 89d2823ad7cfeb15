/*
 * Makes a thrown script value into an error whose message is that value's text.
 */
#include "platform/script/ScriptThrow.hpp"

namespace platform::script {

ScriptThrow::ScriptThrow(core::Value value) : core::Error(value.toText()), value_(std::move(value)) {}

}  // namespace platform::script
