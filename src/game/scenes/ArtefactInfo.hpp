#pragma once
// The record of one artefact of the artefact table: its name, its inventory item and whether the
// hero has obtained it.
// Minimal: the name, the item and the obtained flag; the shelf pictures, the shelf cell, the
// hit box and the pedestal decorations are not here yet.

#include <optional>
#include <string>

#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class ArtefactInfo : public platform::core::Object {
    PM_CLASS(ArtefactInfo)
public:
    explicit ArtefactInfo(std::string name = "") : name(std::move(name)) {}

    /// The artefact's name: its key in Progress::artefacts and in saved records.
    std::string name;
    /// The inventory item that carries this record; none when the artefact takes no slot.
    std::optional<utils::structs::InventoryItem> item;
    /// Picked up or given by a script; cleared by a new game.
    bool obtained = false;
};

}  // namespace scenes
