/*
 * Checks a cell against a list of filters, and converts a filter to and from a script value.
 */
#include "game/modules/base/CellFilter.hpp"

#include <memory>

namespace modules::base {

bool allAccept(const std::vector<CellFilter>& filters, int cellX, int cellY) {
    for (const auto& filter : filters)
        if (!filter || !filter(cellX, cellY)) return false;
    return true;
}

}  // namespace modules::base

using platform::core::Function;
using platform::core::Value;

Value platform::core::ValueConvert<modules::base::CellFilter>::to(const modules::base::CellFilter& filter) {
    return Value(std::make_shared<Function>([filter](std::span<const Value> args) -> Value {
        // Missing arguments read as 0, so a call with one argument tests (x, 0).
        const int x = args.size() > 0 ? args[0].toInt() : 0;
        const int y = args.size() > 1 ? args[1].toInt() : 0;
        return filter ? filter(x, y) : false;
    }));
}

modules::base::CellFilter platform::core::ValueConvert<modules::base::CellFilter>::from(const Value& value) {
    if (!value.isFunction()) return [](int, int) { return false; };
    std::shared_ptr<Function> function = value.asFunction();
    // The captured shared pointer keeps the script function alive for as long as the filter
    // exists.
    return [function](int x, int y) { return (*function)(x, y).toBool(); };
}
