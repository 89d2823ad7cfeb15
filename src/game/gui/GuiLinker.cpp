/*
 * Collects the selectables of a screen, gives them keyboard and pad neighbours, and makes them
 * reachable through the focus controller. It also exposes these steps to scripts. The static
 * optional `buttons` is the shared state: `begin` or `beginLayer` sets it to an empty list,
 * callers append to it, and `end` takes it back. `end` drops nulls, sorts the list by top, links
 * each element against the whole list and then activates the elements one by one in that order.
 */
#include "game/gui/GuiLinker.hpp"

#include <cmath>
#include <limits>

#include "game/gui/GuiController.hpp"
#include "platform/core/ListBinding.hpp"

PM_REGISTER_CLASS(gui::GuiLinker, "gui.GuiLinker", platform::core::Object) {
    using T = gui::GuiLinker;
    c.staticMethod("begin", &T::begin);
    c.staticMethod("beginLayer", &T::beginLayer);
    c.staticMethod("end", &T::end);
    // The list being collected, null between screens; a list kept by a script follows the
    // newest one and raises an error once it is gone.
    c.staticField("buttons", []() -> platform::core::Value {
        // No collection is open, so scripts get an empty value rather than a list.
        if (!T::buttons) return {};
        using Binding = platform::core::ListBinding<T::ButtonList::value_type>;
        return platform::core::Value(std::make_shared<Binding>(
            "buttons", platform::core::OwnerRef(), [](platform::core::Object*) { return T::buttons ? &*T::buttons : nullptr; }));
    });
}

namespace gui {

using components::ButtonComponent;

void GuiLinker::begin() {
    // Assigning a fresh list throws away any collection that was begun but never ended; its
    // elements are neither linked nor activated.
    buttons = ButtonList();
    if (GuiController::i) GuiController::i->clear();
}

void GuiLinker::beginLayer() {
    buttons = ButtonList();
    if (GuiController::i) GuiController::i->addLayer();
}

int GuiLinker::sort(const ButtonComponent& a, const ButtonComponent& b) {
    // std::trunc rounds toward zero, so any gap under one pixel in either direction gives 0. Tops
    // 10.9 and 10.0 give trunc(0.9) = 0. Tops 10.0 and 10.5 give trunc(-0.5) = 0. Tops 12.0 and
    // 10.5 give 1.
    return static_cast<int>(std::trunc(a.rect->y - b.rect->y));
}

namespace {

/// Stable insertion sort: the comparison is not a strict weak order (tops 0, 0.6 and 1.2), which
/// the standard sorts do not allow; this one only moves an element before those it compares
/// strictly below.
void stableSort(GuiLinker::ButtonList& list) {
    // Each item moves left only past predecessors it compares strictly below, so the result
    // depends on the order of appending. Tops [1.2, 0.6, 0] stay as they are, because each
    // neighbouring pair compares 0. Tops [1.2, 0] become [0, 1.2], because trunc(-1.2) = -1.
    for (std::size_t k = 1; k < list.size(); ++k) {
        // This is a copy of the pointer, because slot k is overwritten while larger items shift
        // right.
        auto item = list[k];
        std::size_t j = k;
        while (j > 0 && GuiLinker::sort(*item, *list[j - 1]) < 0) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = item;
    }
}

double distance(double ax, double ay, double bx, double by) { return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by)); }

// A candidate qualifies for a direction only when it lies wholly on that side, so an overlapping
// candidate never becomes a neighbour. The strict < keeps the first of several equally near
// candidates, which is the first in sorted order. A direction left without a candidate keeps
// whatever link it had before.
void link(ButtonComponent& a, const GuiLinker::ButtonList& list) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double bestDown = inf, bestUp = inf, bestRight = inf, bestLeft = inf;
    const auto& ra = *a.rect;
    for (const auto& candidate : list) {
        // Elements with linkTo cleared, such as the menu bar tabs, can still get neighbours of
        // their own but are never chosen as one.
        if (candidate.get() == &a || !candidate->linkable || !candidate->linkTo) continue;
        const auto& rb = *candidate->rect;
        if (a.linkVertical) {
            // The distance runs from a's bottom midpoint to the candidate's top midpoint. For
            // title entries at y 16, 27 and 38, each 10 high and equally wide, the first entry's
            // bottom is 26. The candidates are 1 and 12 away, so the entry at 27 becomes `down`.
            if (rb.y >= ra.bottom()) {
                const double d = distance(ra.x + ra.width * 0.5, ra.bottom(), rb.x + rb.width * 0.5, rb.y);
                if (d < bestDown) {
                    bestDown = d;
                    a.down = candidate;
                }
            } else if (rb.bottom() <= ra.y) {
                const double d = distance(ra.x + ra.width * 0.5, ra.y, rb.x + rb.width * 0.5, rb.bottom());
                if (d < bestUp) {
                    bestUp = d;
                    a.up = candidate;
                }
            }
        }
        if (a.linkHorizontal) {
            // Title entries all span the same x range, so none of them lies wholly right or left
            // of another, and they get no horizontal links.
            if (rb.x >= ra.right()) {
                const double d = distance(ra.right(), ra.y + ra.height * 0.5, rb.x, rb.y + rb.height * 0.5);
                if (d < bestRight) {
                    bestRight = d;
                    a.right = candidate;
                }
            } else if (rb.right() <= ra.x) {
                const double d = distance(ra.x, ra.y + ra.height * 0.5, rb.right(), rb.y + rb.height * 0.5);
                if (d < bestLeft) {
                    bestLeft = d;
                    a.left = candidate;
                }
            }
        }
    }
}

}  // namespace

void GuiLinker::end() {
    // Without an open collection, `end` does nothing.
    if (!buttons) return;
    ButtonList list = std::move(*buttons);
    // The collection is closed before any element is activated, so code that checks `buttons`
    // during activation finds none open.
    buttons.reset();
    // Script-appended lists may hold nulls; removing them lets sorting and linking dereference
    // every entry.
    std::erase(list, nullptr);
    stableSort(list);
    for (const auto& a : list) {
        // Every element is linked against the full sorted list before or after its own activation,
        // so links may point to elements that are activated later.
        if (a->linkable && a->linkFrom) link(*a, list);
        GuiController::activate(a.get());
    }
}

}  // namespace gui
