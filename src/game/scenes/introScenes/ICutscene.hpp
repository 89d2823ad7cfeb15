#pragma once
// A program part of a cutscene (a motion scene, a map cutscene, a credits card or list, or any
// class a script names): made and initialised once while the script is read, shown each time
// its command is played, hidden when the player moves on. A part ends itself by asking its
// player for the next command.

#include <set>
#include <typeindex>

#include "platform/core/Value.hpp"

namespace scenes {
class CutsceneMenu;
}

namespace scenes::introScenes {

class ICutscene {
public:
    virtual ~ICutscene() = default;
    /// Called once while the script is read, with the player and the part's arguments (a JSON
    /// value). The player outlives its parts.
    virtual void init(CutsceneMenu& menu, const platform::core::Value& args) = 0;
    /// Adds the part's entities to the player's scene and starts it.
    virtual void show() = 0;
    /// Takes out what show added.
    virtual void hide() = 0;

    /// The registered classes that are cutscene parts, so that a script's class name can be
    /// checked before anything is made. Each part's source adds its class with PartClass.
    static std::set<std::type_index>& partClasses() {
        static std::set<std::type_index> classes;
        return classes;
    }
    template <class Part>
    struct PartClass {
        PartClass() { partClasses().insert(typeid(Part)); }
    };
};

}  // namespace scenes::introScenes
