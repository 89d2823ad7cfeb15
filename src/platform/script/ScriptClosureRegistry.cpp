#include "platform/script/ScriptClosureRegistry.hpp"

#include <algorithm>

#include "platform/script/ScriptClosure.hpp"

namespace platform::script {

void ScriptClosureRegistry::add(const std::shared_ptr<ScriptClosure>& closure) {
    if (closures_.size() >= pruneAt_) {
        std::erase_if(closures_, [](const std::weak_ptr<ScriptClosure>& c) { return c.expired(); });
        pruneAt_ = std::max<std::size_t>(64, closures_.size() * 2);
    }
    closures_.push_back(closure);
}

void ScriptClosureRegistry::release() {
    interpreter_ = nullptr;
    // Dropping captured values may release other functions; the list itself is not touched by
    // that, so walking it is safe.
    for (const auto& weak : closures_)
        if (auto closure = weak.lock()) closure->releaseCaptured();
    closures_.clear();
}

}  // namespace platform::script
