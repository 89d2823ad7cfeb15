#pragma once
// The record of one artefact of the artefact table: its name, its shelf pictures and cell, its
// inventory item, the pictures of its pedestal and whether the hero has obtained it.

#include <memory>
#include <optional>
#include <string>

#include "game/gui/components/SimpleBox.hpp"
#include "game/scenes/DecorationInfo.hpp"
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
    explicit ArtefactInfo(std::string name = "", std::shared_ptr<render::ExtStamp> shadow = nullptr,
                          std::shared_ptr<render::ExtStamp> display = nullptr,
                          std::shared_ptr<render::ExtSprite> preview = nullptr, bool hidden = false,
                          std::shared_ptr<gui::components::SimpleBox> hitbox = nullptr, int x = 0, int y = 0)
        : name(std::move(name)), shadow(std::move(shadow)), display(std::move(display)), preview(std::move(preview)),
          hidden(hidden), hitbox(std::move(hitbox)), x(x), y(y) {}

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
    /// The artefact's cell on the shelf, 19 x 19.
    std::shared_ptr<gui::components::SimpleBox> hitbox;
    /// Shelf column and row, counted from 0.
    int x = 0;
    int y = 0;
    /// Where the parts that show the artefact place it (0, 0 unless the table gives it).
    int display_x = 0;
    int display_y = 0;
    /// The inventory item that carries this record; none when the artefact takes no slot.
    std::optional<utils::structs::InventoryItem> item;
    /// Pictures of the pedestal while inactive, activating and done; null when the table gives none.
    std::shared_ptr<DecorationInfo> inactive;
    std::shared_ptr<DecorationInfo> activate;
    std::shared_ptr<DecorationInfo> done;
    /// Picked up or given by a script; cleared by a new game.
    bool obtained = false;
};

}  // namespace scenes
