#pragma once
// Positional arguments of a constructor or method created or called by name.

#include <span>

#include "platform/core/Value.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

class Arguments {
public:
    Arguments() = default;
    Arguments(std::span<const Value> values) : values_(values) {}

    std::size_t size() const { return values_.size(); }
    /// The argument, or null past the end.
    const Value& operator[](std::size_t i) const { return i < values_.size() ? values_[i] : nullValue(); }
    /// True when the argument was given and is not null.
    bool given(std::size_t i) const { return i < values_.size() && !values_[i].isNull(); }
    /// The argument converted to T, or the default when it was not given or is null.
    template <class T>
    T get(std::size_t i, T fallback = T{}) const {
        return given(i) ? ValueConvert<T>::from(values_[i]) : fallback;
    }
    std::span<const Value> values() const { return values_; }

private:
    std::span<const Value> values_;
};

}  // namespace platform::core
