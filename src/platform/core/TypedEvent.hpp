#pragma once
// The signal type of the game: listeners in priority order with once-listeners and a cancel
// flag that the raiser reads after dispatching.
//
// Rules:
// - add(listener, once = false, priority = 0) inserts before the first listener of lower
//   priority, so equal priorities keep the order of adding. Adding a listener that is already
//   there (same callback identity) changes nothing.
// - dispatch clears the cancel flag and calls the listeners in order; a once-listener is taken
//   off the list as it is called; the dispatch stops after a listener that called cancel.
// - A dispatch works on the list as it was when the dispatch began: a listener removed during
//   the dispatch (itself or another) is not called afterwards, one added during the dispatch is
//   called from the next dispatch on. Dispatches may nest.
// - An exception thrown by a listener passes through dispatch; the list stays as it was
//   changed up to that point.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Callback.hpp"

namespace platform::core {

template <class... Args>
class TypedEvent {
public:
    using Listener = Callback<Args...>;

    void add(Listener listener, bool once = false, int priority = 0) {
        if (has(listener)) return;
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), once, priority, false});
        auto pos = std::find_if(entries_.begin(), entries_.end(),
                                [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
        entries_.insert(pos, std::move(entry));
    }

    /// Takes the listener off; true when it was there.
    bool remove(const Listener& listener) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const std::shared_ptr<Entry>& e) { return e->listener == listener; });
        if (it == entries_.end()) return false;
        (*it)->removed = true;
        entries_.erase(it);
        return true;
    }

    void removeAll() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    bool has(const Listener& listener) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const std::shared_ptr<Entry>& e) { return e->listener == listener; });
    }

    std::size_t size() const { return entries_.size(); }

    void dispatch(Args... args) {
        cancelled_ = false;
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            if (entry->once) remove(entry->listener);
            entry->listener(args...);
            if (cancelled_) break;
        }
    }

    /// Stops the running dispatch after the current listener; the raiser reads cancelled().
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    struct Entry {
        Listener listener;
        bool once;
        int priority;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    bool cancelled_ = false;
};

}  // namespace platform::core
