#pragma once
// A pedestal holding one weapon of the hero (the hook, the rocket launcher, or none: a hands-free
// pedestal). Stepping on it gives the hero its weapon. The weapon the hero carries is missing from
// the pedestal it came from: exactly one slot of the whole world is "taken" at a time, named by the
// static pair `takenSlot` (the slot entity's object id) and `takenSlotMap` (its room's name).
// Taking another weapon, or stepping on a hands-free pedestal, gives the previous pedestal its
// weapon back (at once in the same room, on the next load of its room elsewhere). The pair is
// written into every room save by the singleton saver (`Save`, `Load`).
//
// Room save: the base block only; the weapon picture's visibility travels in the RenderModule's
// state. One frame after a room state is loaded every slot but the taken one shows its weapon.

#include <cstdint>
#include <memory>
#include <string>

#include "game/modules/Module.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"
#include "platform/core/ByteBuffer.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtImage;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
class VisualBounceModule;
}  // namespace modules::visuals

namespace modules::interactive {

class WeaponSlotModule : public Module {
    PM_CLASS(WeaponSlotModule)
public:
    /// The guid of the entity whose slot is taken; -1 when none.
    static inline std::int32_t takenSlot = -1;
    /// The room name of that entity; empty when none.
    static inline std::string takenSlotMap;

    /// No per-frame update.
    explicit WeaponSlotModule(structs::PlayerWeapon weapon = structs::PlayerWeapon::None, bool upside = false);
    ~WeaponSlotModule() override;

    /// The weapon picture and the pedestal, the grid and its contacts, the bobbing.
    void init() override;
    /// The slot draws one engine layer behind the objects of its own layer.
    void loadProperties(const PropertyTable& properties) override;
    /// The base block, then checkDisplay on the next frame.
    void load(platform::core::ByteBuffer& stream) override;

    /// The hero stepped on the slot: it gets the slot's weapon, the taken mark moves here (or is
    /// cleared by a hands-free pedestal). Nothing on the taken slot itself.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// Hides the weapon picture when taken, shows it otherwise.
    void setTaken(bool taken);
    /// Shows the weapon picture unless this is the taken slot.
    void checkDisplay();
    /// This slot is the one the pair names.
    bool isTaken() const;

    /// Writes Int32 takenSlot, then takenSlotMap as an aligned text.
    static void Save(platform::core::ByteBuffer& stream);
    /// Reads the pair back, then marks the taken slot when it is in the current room.
    static void Load(platform::core::ByteBuffer& stream);
    /// No slot taken.
    static void resetTaken();

    std::shared_ptr<render::ExtImage> sprite;
    structs::PlayerWeapon weapon = structs::PlayerWeapon::None;
    bool upside = false;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<visuals::VisualBounceModule> bounce;
};

}  // namespace modules::interactive
