#pragma once
// One achievement of "assets/achievements.json": its store id, its picture base name, whether it
// stays hidden until achieved, and its state.

#include <cstdint>
#include <string>

#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class Achievement : public platform::core::Object {
    PM_CLASS(Achievement)
public:
    Achievement(std::string id = "", std::string images = "", bool secret = false)
        : id(std::move(id)), images(std::move(images)), secret(secret) {}

    /// The store's achievement id, also used in locale keys.
    std::string id;
    /// Base name of the portrait; the icon is this name + "_icon".
    std::string images;
    /// Name, description and icon stay hidden until achieved.
    bool secret = false;
    bool achieved = false;
    /// Progress counter of achievements unlocked by reaching a total.
    std::int32_t progress = 0;
};

}  // namespace scenes
