/*
 * Keeps the tweens of one owner and advances them once per updateTweens call. The list holds
 * shared ownership, and each tween's tweener_ names its owner; both change together under the
 * mutex, and owns() checks that back pointer instead of searching the list. A tween moving here
 * first leaves its old owner through removeTween. Each update works on a copy of the list, so
 * listeners may add or remove tweens during the step.
 */
#include "platform/engine/EngineTweener.hpp"

#include <algorithm>

PM_REGISTER_CLASS(platform::engine::EngineTweener, "platform.engine.EngineTweener", ::platform::core::Object) {
    using T = platform::engine::EngineTweener;
    c.method("clearTweens", &T::clearTweens);
    c.method("updateTweens", &T::updateTweens);
}

namespace platform::engine {

EngineTweener::~EngineTweener() {
    // Tweens still held elsewhere must not keep pointing at a destroyed tweener, so their back
    // pointers are cleared.
    for (auto& t : tweens_) t->tweener_ = nullptr;
}

bool EngineTweener::owns(const EngineTween& tween) const {
    std::lock_guard lock(mutex_);
    return tween.tweener_ == this;
}

void EngineTweener::addTweenObject(const std::shared_ptr<EngineTween>& tween, bool start) {
    if (!tween) return;
    if (!owns(*tween)) {
        // The previous owner takes and releases its own lock before this one is taken, so two
        // tweener mutexes are never held together.
        if (EngineTweener* previous = tween->tweener_) previous->removeTween(*tween);
        std::lock_guard lock(mutex_);
        tween->tweener_ = this;
        tweens_.push_back(tween);
    }
    // start runs outside the lock, so its listeners may add or remove tweens; a tween already
    // owned here is restarted as well.
    if (start) tween->start();
}

void EngineTweener::removeTween(EngineTween& tween) {
    std::shared_ptr<EngineTween> removed;  // released after the lock
    {
        std::lock_guard lock(mutex_);
        // A tween of another tweener, or of none, is left untouched.
        if (tween.tweener_ != this) return;
        tween.tweener_ = nullptr;
        tween.active = false;
        auto it = std::find_if(tweens_.begin(), tweens_.end(),
                               [&](const std::shared_ptr<EngineTween>& t) { return t.get() == &tween; });
        if (it != tweens_.end()) {
            removed = std::move(*it);
            tweens_.erase(it);
        }
    }
}

void EngineTweener::clearTweens() {
    std::vector<std::shared_ptr<EngineTween>> taken;
    {
        std::lock_guard lock(mutex_);
        // Each tween's reference is released only when taken goes out of scope, after the lock has
        // been released.
        taken.swap(tweens_);
        for (auto& t : taken) {
            t->tweener_ = nullptr;
            t->active = false;
        }
    }
}

bool EngineTweener::hasTween() const {
    std::lock_guard lock(mutex_);
    return !tweens_.empty();
}

std::vector<std::shared_ptr<EngineTween>> EngineTweener::tweens() const {
    std::lock_guard lock(mutex_);
    return tweens_;
}

void EngineTweener::updateTweens() {
    std::vector<std::shared_ptr<EngineTween>> snapshot;
    {
        std::lock_guard lock(mutex_);
        if (tweens_.empty()) return;
        // Each shared copy keeps its tween alive through its step, even if a listener removes it
        // from the list.
        snapshot = tweens_;
    }
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        EngineTween& t = **it;
        if (!owns(t) || !t.active) continue;
        t.update();
        // finish runs here, after update() and any subclass override of it have returned.
        if (t.finishPending_) t.finish();
    }
}

}  // namespace platform::engine
