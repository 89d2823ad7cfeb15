#pragma once
// An artefact lying in a room: a picture that bobs in its cell and is picked up when the hero
// walks into it. The pickup takes the item out of the room for good (the entity is full-global),
// marks the artefact obtained, puts its inventory item into the inventory, announces it
// ("#GOT_" + the name in capitals), shows the picture rising and fading, may unlock a diary
// entry, runs what the artefact's name carries (coin and crystal counters, achievements, the
// mushroom look, the warp device) and grants a hero ability when the artefact is one of the
// activators of the global configuration. An artefact that takes an inventory slot is picked up
// only while a slot is free; coins and crystals go to their counters and need none.
//
// Properties: "item" (the artefact's name; required: a name without a record fails the object's
// build), "display" (an animated picture instead of the artefact's own), "diary", "noannounce",
// "nobounce", "visible" ("true" or anything else), "rngframe" (the animated picture starts at a
// random frame). The picture is rebuilt from the properties and never saved.

#include <memory>
#include <optional>
#include <string>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace scenes {
class ArtefactInfo;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
class VisualBounceModule;
}  // namespace modules::visuals

namespace modules::pickups {

class ItemModule : public Module {
    PM_CLASS(ItemModule)
public:
    ItemModule() = default;
    ~ItemModule() override;

    /// The grid and its contacts, the picture holder (not saved), the bobbing.
    void init() override;
    /// Reads the properties and builds the picture.
    void loadProperties(const PropertyTable& properties) override;
    /// The entity becomes full-global.
    void added() override;

    /// Takes the item.
    virtual void pickup();

    /// Sets the artefact and builds its picture: the atlas image asset + "_disp" when there is one
    /// (animated, no bobbing), else `display` when given (animated; the whole graphic bobs), else a
    /// still copy of the artefact's picture that bobs.
    void initArtefact(const std::shared_ptr<scenes::ArtefactInfo>& artefact, const std::optional<std::string>& display);
    /// The hero walked in: pickup when the artefact needs no slot or one is free.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// The warp device's notice was clicked: the world map.
    static void onWarpDeviceClick();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<visuals::VisualBounceModule> bounce;
    std::shared_ptr<scenes::ArtefactInfo> art;
    bool announce = true;
    std::optional<std::string> diary;

protected:
    /// Removes the bobbing component from the entity.
    void dropBounce();
};

}  // namespace modules::pickups
