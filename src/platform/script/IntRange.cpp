#include "platform/script/IntRange.hpp"

#include "platform/core/ClassBuilder.hpp"

namespace platform::script {

std::string IntRange::toText() const { return std::to_string(current_) + "..." + std::to_string(end_); }

}  // namespace platform::script

// Not registered under a name: scripts make ranges with "...", never with new.
PM_REGISTER_CLASS(platform::script::IntRange, "", platform::core::Object) {
    c.method("hasNext", &platform::script::IntRange::hasNext);
    c.method("next", &platform::script::IntRange::next);
}
