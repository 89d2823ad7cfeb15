#pragma once
// The record of one artefact of the artefact table: its name, its shelf pictures and cell, its
// inventory item and whether the hero has obtained it.
// Minimal: the shelf hit box and the pedestal decorations (activation, completed and inactive
// pictures) are not here yet.

#include <memory>
#include <optional>
#include <string>

#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace render {
class ExtSprite;
class ExtStamp;
}  // namespace render

namespace scenes {

class ArtefactInfo : public platform::core::Object {
    PM_CLASS(ArtefactInfo)
public:
    explicit ArtefactInfo(std::string name = "") : name(std::move(name)) {}

    /// The artefact's name: its key in Progress::artefacts and in saved records.
    std::string name;
    /// Image base name: asset + ".png" is the shown picture, asset + "_shadow.png" the silhouette.
    std::string asset;
    /// The silhouette and the picture, each centred in a 19 x 19 box at 0, 0.
    std::shared_ptr<render::ExtStamp> shadow;
    std::shared_ptr<render::ExtStamp> display;
    /// The preview picture at 19, 41; null when the table names none the atlas holds.
    std::shared_ptr<render::ExtSprite> preview;
    /// Left off the artefacts shelf.
    bool hidden = false;
    /// Shelf column and row, counted from 0.
    int x = 0;
    int y = 0;
    /// Where the parts that show the artefact place it (0, 0 unless the table gives it).
    int display_x = 0;
    int display_y = 0;
    /// The inventory item that carries this record; none when the artefact takes no slot.
    std::optional<utils::structs::InventoryItem> item;
    /// Picked up or given by a script; cleared by a new game.
    bool obtained = false;
};

}  // namespace scenes
