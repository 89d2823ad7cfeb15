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
// - A listener may destroy the event it is called from (its owner goes away): the dispatch then
//   ends after that listener. A copied event has listeners of its own.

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

    TypedEvent() : state_(std::make_shared<State>()) {}
    /// A copy has listeners of its own (the same callbacks, once-flags and priorities).
    TypedEvent(const TypedEvent& other) : state_(std::make_shared<State>()) {
        for (const auto& e : other.state_->entries)
            state_->entries.push_back(std::make_shared<Entry>(Entry{e->listener, e->once, e->priority, false}));
        state_->cancelled = other.state_->cancelled;
    }
    TypedEvent(TypedEvent&& other) noexcept : state_(std::make_shared<State>()) { state_.swap(other.state_); }
    TypedEvent& operator=(TypedEvent other) noexcept {
        // The old listeners leave with `other`, as if removed.
        state_.swap(other.state_);
        return *this;
    }
    /// A dispatch still running on this event (the event's owner went away in a listener)
    /// calls no further listener.
    ~TypedEvent() { removeAll(); }

    void add(Listener listener, bool once = false, int priority = 0) {
        if (has(listener)) return;
        auto& entries = state_->entries;
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), once, priority, false});
        auto pos = std::find_if(entries.begin(), entries.end(),
                                [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
        entries.insert(pos, std::move(entry));
    }

    /// Takes the listener off; true when it was there.
    bool remove(const Listener& listener) {
        auto& entries = state_->entries;
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const std::shared_ptr<Entry>& e) { return e->listener == listener; });
        if (it == entries.end()) return false;
        (*it)->removed = true;
        entries.erase(it);
        return true;
    }

    void removeAll() {
        for (auto& e : state_->entries) e->removed = true;
        state_->entries.clear();
    }

    bool has(const Listener& listener) const {
        return std::any_of(state_->entries.begin(), state_->entries.end(),
                           [&](const std::shared_ptr<Entry>& e) { return e->listener == listener; });
    }

    std::size_t size() const { return state_->entries.size(); }

    void dispatch(Args... args) {
        // Holding the state keeps the flag and the list valid even if a listener destroys the event.
        const std::shared_ptr<State> state = state_;
        state->cancelled = false;
        const std::vector<std::shared_ptr<Entry>> snapshot = state->entries;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            if (entry->once) state->erase(entry);
            entry->listener(args...);
            if (state->cancelled) break;
        }
    }

    /// Stops the running dispatch after the current listener; the raiser reads cancelled().
    void cancel() { state_->cancelled = true; }
    bool cancelled() const { return state_->cancelled; }

private:
    struct Entry {
        Listener listener;
        bool once;
        int priority;
        bool removed;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        bool cancelled = false;

        void erase(const std::shared_ptr<Entry>& entry) {
            entry->removed = true;
            entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform::core
