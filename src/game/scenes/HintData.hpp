#pragma once
// One hint of the hints screen: its name (also its locale key), description, picture and the
// hit box of its icon.

#include <memory>
#include <string>

#include "game/gui/components/SimpleBox.hpp"
#include "game/render/ExtSprite.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class HintData : public platform::core::Object {
    PM_CLASS(HintData)
public:
    HintData(std::string name = "", std::string desc = "", std::shared_ptr<render::ExtSprite> image = nullptr,
             std::shared_ptr<gui::components::SimpleBox> hitbox = nullptr)
        : name(std::move(name)), desc(std::move(desc)), image(std::move(image)), hitbox(std::move(hitbox)) {}

    std::string name;
    std::string desc;
    /// The hint's picture; null when the atlas has none of that name.
    std::shared_ptr<render::ExtSprite> image;
    std::shared_ptr<gui::components::SimpleBox> hitbox;
};

}  // namespace scenes
