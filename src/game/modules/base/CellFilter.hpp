#pragma once
// A test of one cell (column, row) of the room grid: true when the cell is accepted. The movement
// and gravity components keep lists of them (`canMoveToFilters`, `canStandInsideFilters`,
// `canWalkOnFilters`), all of which must accept a cell.
//
// By name a filter list reads as an array of functions (cellX, cellY) -> Bool, and an array of
// functions written to it replaces the list; a script function's answer counts as true when it is
// truthy.

#include <functional>
#include <vector>

#include "platform/core/Function.hpp"
#include "platform/core/ValueConvert.hpp"

namespace modules::base {

using CellFilter = std::function<bool(int, int)>;

/// True when every filter of the list accepts the cell (also for an empty list); stops at the
/// first refusal.
bool allAccept(const std::vector<CellFilter>& filters, int cellX, int cellY);

}  // namespace modules::base

template <>
struct platform::core::ValueConvert<modules::base::CellFilter> {
    static Value to(const modules::base::CellFilter& filter);
    /// A function value becomes a filter; anything else a filter that refuses every cell.
    static modules::base::CellFilter from(const Value& value);
};
