#pragma once
// An invisible one-cell area that unlocks a diary entry when the hero walks into it: at once, or,
// with the property "note", after the note of this object (its locale text "#map_<room>_diary_<id>
// _note", table "auto") has been shown on the in-game scene's note overlay and closed. Once the
// entry is unlocked the area does nothing, so the note is shown only until it has been read. It
// keeps no state of its own: the diary entry's unlocked flag is its state.
//
// Properties: "note" (present: show the note first; "\N" in it reads as a line break), "diary"
// (the entry; without it the area does nothing).

#include <memory>
#include <optional>
#include <string>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
}

namespace modules::technical {

class DiaryTrigger : public Module {
    PM_CLASS(DiaryTrigger)
public:
    DiaryTrigger() = default;
    ~DiaryTrigger() override;

    /// Requests the grid and listens to its contacts.
    void init() override;
    /// Reads "note" and "diary".
    void loadProperties(const PropertyTable& properties) override;
    /// The hero entered the cell: show the note, or unlock the entry.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);

    /// The locale key of this object's note.
    std::string noteKey() const;

    std::optional<std::string> note;
    std::optional<std::string> diary;
    std::shared_ptr<base::GridModule> grid;
};

}  // namespace modules::technical
