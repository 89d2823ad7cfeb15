#pragma once
// The airship of the final area: a hovering ship that the hero boards, powers and launches, the
// way to the secret ending.
//
// The ship's own cell is solid ground; the figure "main" adds the deck floor to its right and the
// bow wall, the figure "enclosed" a stern wall that stands only while the hero is inside. The hero
// walks on the row above the ship's cell, over the four deck cells: the lamp holder, the start
// button and the door are three extra entities on the second, third and fourth of them, each with
// a use prompt reached by the jump input; a fourth extra entity draws the balcony on the hero's
// layer. The door opens with the artefact "AirshipKey" and puts the hero inside at once (the hull
// fades out); every later entry into the door cell turns inside and outside over. Inside, the
// artefact "Lamp" starts the engine (its sound, then a running loop); the start button then ends
// the game with the secret ending, sets the memo "secret_ending" and unlocks "AIRSHIP". Once that
// memo is set every airship is built as a plain decoration without the three extra entities.
//
// The ship bobs on a small circle all the time and carries the hero standing on its deck.
//
// Room state: the base block, then three Int32 flags written by hand (not a field block):
// unlocked, powered, launched (1 or 0; only 1 reads back as true). The extra entities are saved
// through the ship's ProceduralSaveState ("lamp", "door", "act").

#include <cstdint>
#include <memory>

#include "game/modules/Module.hpp"
#include "game/utils/struct/InventoryItem.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
class ExtStamp;
}  // namespace render
namespace platform::engine {
class EngineCircularMotion;
class EngineSound;
}  // namespace platform::engine
namespace scenes::motions {
class AlphaTween;
}
namespace modules::base {
class ComplexSolidModule;
class GridModule;
class SolidModule;
}  // namespace modules::base
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class Airship : public Module {
    PM_CLASS(Airship)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    /// The pixel offset of the ship's picture from its cell's corner.
    static constexpr int PICTURE_X = -42;
    static constexpr int PICTURE_Y = -92;
    /// The pixel offset of the balcony's picture from the ship's cell's corner.
    static constexpr int BALCONY_X = -1;
    static constexpr int BALCONY_Y = -9;
    /// The bobbing: radius in pixels and the time of one turn in seconds.
    static constexpr double HOVER_RADIUS = 1.1;
    static constexpr double HOVER_TURN = 5.0;
    /// The hull's fade in or out, in seconds.
    static constexpr double FRONT_FADE = 0.5;
    /// The range of the engine's running loop, in cells.
    static constexpr double ENGINE_RANGE = 3.0;

    static constexpr const char* KEY_ARTEFACT = "AirshipKey";
    static constexpr const char* LAMP_ARTEFACT = "Lamp";
    static constexpr const char* SHIP_ARTEFACT = "Airship";
    static constexpr const char* SECRET_MEMO = "secret_ending";
    static constexpr const char* ACHIEVEMENT = "AIRSHIP";

    /// Interactive unless the secret ending has been reached already.
    explicit Airship(bool interactive = false);
    ~Airship() override;

    /// The solids and their figures, the pictures, the balcony, the motions, the two artefacts
    /// and, when interactive, the door, the lamp holder and the start button.
    void init() override;
    /// Places the ship, the balcony and the extra entities by the ship's cell.
    void loadProperties(const PropertyTable& properties) override;
    /// The bobbing, the hero riding the deck, the balcony following the hull's alpha.
    void update() override;
    void entityAdded() override;
    void entityRemoved() override;
    void onReset() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// Shows the deck, hull and lock pictures that match the state.
    void updateGraphics();
    /// The inside is open: the prompts that can be used now, and the stern wall.
    void enableInternals();
    /// The inside is closed: no inner prompts, no stern wall.
    void disableInternals();
    /// The hero entered the door cell: while unlocked, inside and outside turn over.
    void onDoorTrigger(const EntityRef& other);
    /// The door's alternative use: opens with the key, else refuses.
    void onDoorUse();
    /// The lamp holder's alternative use: puts the lamp in and starts the engine.
    void onLampUse();
    /// The start button's alternative use: launches the ship and ends the game.
    void onActivate();
    /// The end of the lamp's sound: the engine's running loop.
    void onEngineStart();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::SolidModule> solid;
    std::shared_ptr<base::ComplexSolidModule> complexSolid;
    std::shared_ptr<visuals::RenderModule> draw;
    bool interactive = false;
    std::shared_ptr<render::ExtStamp> deck;
    std::shared_ptr<render::ExtSprite> buttonDeck;
    std::shared_ptr<render::ExtSprite> activatedDeck;
    std::shared_ptr<render::ExtStamp> front;
    std::shared_ptr<render::ExtStamp> locked;
    EntityRef balconyEnt;
    std::shared_ptr<render::ExtStamp> balcony;
    bool inDeck = false;
    bool unlocked = false;
    bool powered = false;
    bool launched = false;
    std::shared_ptr<scenes::motions::AlphaTween> frontMotion;
    std::shared_ptr<platform::engine::EngineCircularMotion> hoverMotion;
    std::shared_ptr<base::GridModule> doorTrigger;
    EntityRef doorEnt;
    std::shared_ptr<visuals::InteractionVisualModule> doorKey;
    utils::structs::InventoryItem keyArt;
    utils::structs::InventoryItem lampArt;
    EntityRef lampEnt;
    std::shared_ptr<visuals::InteractionVisualModule> lamp;
    EntityRef activationEnt;
    std::shared_ptr<visuals::InteractionVisualModule> activation;
    /// The engine's running loop while it plays (one loop per ship).
    std::shared_ptr<platform::engine::EngineSound> engineLoop;

private:
    /// The artefact of that name as an inventory item; Error when there is no such record.
    static utils::structs::InventoryItem artefact(const char* name);
    void setPromptsHidden();
};

}  // namespace modules::interactive
