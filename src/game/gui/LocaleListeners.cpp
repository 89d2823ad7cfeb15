#include "game/gui/LocaleListeners.hpp"

#include "game/LocaleImpl.hpp"

namespace gui {

namespace {

/// Set once the statics made after the locale-change event are being destroyed.
bool eventGone = false;

/// Made on the first listener, after the event; statics end in the reverse order of their
/// making, so this one ends before the event does.
struct EndMark {
    ~EndMark() { eventGone = true; }
};

void mark() { static EndMark end; }

}  // namespace

void LocaleListeners::add(const platform::core::Callback<>& listener) {
    mark();
    LocaleImpl::onLocaleChange.add(listener);
}

void LocaleListeners::remove(const platform::core::Callback<>& listener) {
    mark();
    if (!eventGone) LocaleImpl::onLocaleChange.remove(listener);
}

}  // namespace gui
