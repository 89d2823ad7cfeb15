#pragma once
// Listening to the locale change from GUI objects that may be destroyed at program exit. The
// in-game scene, with its HUD buttons and title-menu entries, is kept by a static and so is
// destroyed after the static locale-change event; a destructor that takes its listener off then
// finds the event gone. `remove` knows when that is and does nothing then.

#include "platform/core/Callback.hpp"

namespace gui {

class LocaleListeners {
public:
    /// Adds the listener to LocaleImpl::onLocaleChange.
    static void add(const platform::core::Callback<>& listener);
    /// Takes the listener off LocaleImpl::onLocaleChange, unless the program is past the event's end.
    static void remove(const platform::core::Callback<>& listener);
};

}  // namespace gui
