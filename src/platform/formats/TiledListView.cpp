/*
 * Implements the read-only list: reads go to the length and item functions given at construction,
 * and every change raises core::Error.
 */
#include "platform/formats/TiledListView.hpp"

#include "platform/core/Error.hpp"

namespace platform::formats {

TiledListView::TiledListView(std::string name, Length length, Item item)
    : ListValue(std::move(name)), length_(std::move(length)), item_(std::move(item)) {}

core::Value TiledListView::get(int i) const {
    // The bounds check uses the current length, so an index equal to the length gives null without
    // calling item_.
    if (i < 0 || i >= length()) return core::Value();
    return item_(i);
}

void TiledListView::set(int, const core::Value&) { refuseChange(); }

void TiledListView::insert(int, const core::Value&) { refuseChange(); }

bool TiledListView::removeAt(int) { refuseChange(); }

void TiledListView::refuseChange() const {
    throw core::Error("The list " + name() + " of a read map cannot be changed");
}

}  // namespace platform::formats
