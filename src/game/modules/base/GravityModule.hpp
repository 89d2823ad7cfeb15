#pragma once
// Falling and reversible gravity. Whenever the entity's movement component finishes a move, and
// whenever an owner asks (checkFalling), the component looks along the gravity direction for the
// first cell the entity could rest on and, if that is not the current cell, starts a fall there:
// one cell at twice the movement speed without easing, longer falls in 24 / speed seconds, eased
// with quadOut when the fall leaves the room and bounceOut when it lands. A fall that leaves the
// room continues from the row just outside the opposite edge. `canWalkOn` decides what is floor.
//
// Room state: the base block, then a block of canStayOn, reverseGravity, gravityVector, falling
// and antiGravity.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/base/CellFilter.hpp"
#include "platform/core/TypedEvent.hpp"

namespace modules::base {

class GridModule;
class MoveableModule;

class GravityModule : public Module {
    PM_CLASS(GravityModule)
public:
    static constexpr std::int32_t canStayOnKey = platform::core::FieldKey::of("canStayOn", "Array<String>");
    static constexpr std::int32_t reverseGravityKey = platform::core::FieldKey::of("reverseGravity", "Bool");
    static constexpr std::int32_t gravityVectorKey = platform::core::FieldKey::of("gravityVector", "Int");
    static constexpr std::int32_t fallingKey = platform::core::FieldKey::of("falling", "Bool");
    static constexpr std::int32_t antiGravityKey = platform::core::FieldKey::of("antiGravity", "Bool");

    GravityModule();
    ~GravityModule() override;

    void added() override;
    /// Ends a fall that has ended and starts the next one if there is room to fall.
    void checkFalling();
    /// The cell is floor for this entity: every filter of canWalkOnFilters accepts it.
    bool canWalkOn(int cellX, int cellY) const;
    /// The default floor filter.
    bool checkCanWalkOn(int cellX, int cellY) const;
    /// An object of the same gravity standing on the cell carries this entity.
    bool isObjectAtSameGravity(int cellX, int cellY) const;
    bool get_reverseGravity() const { return reverseGravity; }
    bool set_reverseGravity(bool value);
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    std::shared_ptr<GridModule> grid;
    std::shared_ptr<MoveableModule> movement;
    std::vector<std::string> canStayOn;
    std::vector<CellFilter> canWalkOnFilters;
    /// Gravity points up. Write through set_reverseGravity.
    bool reverseGravity = false;
    /// Row step of a fall: 1 down, -1 up; follows reverseGravity.
    int gravityVector = 1;
    platform::core::TypedEvent<> onFallBegin;
    platform::core::TypedEvent<> onFallEnd;
    platform::core::TypedEvent<bool> onGravityReverse;
    /// A fall started by this component is under way.
    bool falling = false;
    /// Cells of the fall under way or last started.
    int fallingDistance = 0;
    /// While set, nothing falls.
    bool antiGravity = false;
};

}  // namespace modules::base
