#pragma once
// Helpers of the map views: how a member of the read map reads by name. Every pointer made here
// shares ownership of the whole map and points into it.

#include <memory>
#include <optional>

#include "platform/core/Value.hpp"

namespace platform::formats {

/// An optional member: its value, or null when absent.
template <class T>
core::Value tiledOptionalValue(const std::optional<T>& value) {
    return value ? core::Value(*value) : core::Value();
}

/// A member of a part of the map, owned with the map.
template <class Part, class M>
std::shared_ptr<const M> tiledMember(const std::shared_ptr<const Part>& part, M Part::*member) {
    return std::shared_ptr<const M>(part, &((*part).*member));
}

/// An optional structured member as its view, or null when absent.
template <class View, class Part, class M>
core::Value tiledOptionalView(const std::shared_ptr<const Part>& part, std::optional<M> Part::*member) {
    const std::optional<M>& value = (*part).*member;
    if (!value) return core::Value();
    return core::Value(std::make_shared<View>(std::shared_ptr<const M>(part, &*value)));
}

}  // namespace platform::formats
