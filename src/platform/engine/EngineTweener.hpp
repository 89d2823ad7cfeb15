#pragma once
// An owner of tweens: entities, scenes and the global tweener are tweeners. The owner holds its
// tweens; each tween points back to it.
//
// Tweens are advanced on the main thread. Adding and removing may also happen on the boot
// worker (scenes built there put tweens into the global tweener), so the list is locked.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineTweener : public core::Object {
    PM_CLASS(EngineTweener)
public:
    EngineTweener() = default;
    EngineTweener(const EngineTweener&) = delete;
    EngineTweener& operator=(const EngineTweener&) = delete;
    ~EngineTweener() override;

    /// Adds the tween (and starts it when asked). A tween already here keeps its place; a tween
    /// of another tweener moves here.
    template <class T>
    std::shared_ptr<T> addTween(std::shared_ptr<T> tween, bool start = false) {
        addTweenObject(tween, start);
        return tween;
    }
    /// Takes the tween off: it is no longer advanced and is made inactive.
    void removeTween(EngineTween& tween);
    void clearTweens();
    bool hasTween() const;
    /// The tweens, oldest first.
    std::vector<std::shared_ptr<EngineTween>> tweens() const;

    /// Advances the active tweens once, from the most recently added to the oldest. Tweens added
    /// during the step wait for the next one; tweens removed during it are skipped.
    virtual void updateTweens();

private:
    void addTweenObject(const std::shared_ptr<EngineTween>& tween, bool start);
    bool owns(const EngineTween& tween) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<EngineTween>> tweens_;
};

}  // namespace platform::engine
