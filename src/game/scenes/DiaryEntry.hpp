#pragma once
// One diary entry: its name (also its locale key), whether it is unlocked, its icon and large
// picture, its pages and the hit box of its icon.

#include <memory>
#include <string>
#include <vector>

#include "game/gui/components/SimpleBox.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class DiaryEntry : public platform::core::Object {
    PM_CLASS(DiaryEntry)
public:
    DiaryEntry(std::string name = "", bool unlocked = false, std::shared_ptr<render::ExtStamp> icon = nullptr,
               std::shared_ptr<render::ExtStamp> display = nullptr, std::vector<std::string> text = {},
               std::shared_ptr<gui::components::SimpleBox> hitbox = nullptr)
        : name(std::move(name)), unlocked(unlocked), icon(std::move(icon)), display(std::move(display)),
          text(std::move(text)), hitbox(std::move(hitbox)) {}

    std::string name;
    bool unlocked = false;
    std::shared_ptr<render::ExtStamp> icon;
    std::shared_ptr<render::ExtStamp> display;
    /// The pages, each word-wrapped for the diary's font and width.
    std::vector<std::string> text;
    std::shared_ptr<gui::components::SimpleBox> hitbox;
};

}  // namespace scenes
