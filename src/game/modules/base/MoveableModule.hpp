#pragma once
// Tweened movement from cell to cell. The component owns one straight-line motion attached to its
// entity's tweens, keeps the entity's pixel position on the motion's point, moves the logical cell
// (through the grid component) as soon as the entity is nearer to the next cell than to the old
// one, answers whether the entity may enter and stay in a cell, and raises the grid components'
// contact events whenever a moving entity enters or leaves a cell.
//
// The room is a ring for movement: the passability tests take a column modulo 16 and a row modulo
// 10; a motion that ends beyond column 15 or before column 0 puts the entity on the opposite
// column; contacts are raised for the wrapped column.
//
// Motion states: idle (`moving` clear); tweened; simulated (`simMoving`: another component animates
// the move and ends it with finishMoving); held (a listener cancelled onMovementComplete: `moving`
// stays set without a tween until the listener's component calls stop or finishMoving).
//
// Room state: the base block, then its own layout: canPassTroughTypes and cantStayInsideTypes as
// text lists, Int32 locked, Int32 moving, Float32 speed, Int32 _targetX, _targetY, _startGridX,
// _startGridY, Int32 motion active, and only when that is 1: Float32 progress, Float32 _startX,
// Float32 _startY, Float32 speed of the motion in pixels per second, Int32 easing code (0 none,
// 1..27 the Easing curves in their fixed order). A motion is always restored in the speed form.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/base/CellFilter.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/EngineLinearMotion.hpp"

namespace objects {
class Tile;
}

namespace modules::base {

class GridModule;

class MoveableModule : public Module {
    PM_CLASS(MoveableModule)
public:
    /// Columns and rows of the room.
    static constexpr int ROOM_COLUMNS = 16;
    static constexpr int ROOM_ROWS = 10;

    MoveableModule();
    ~MoveableModule() override;

    /// The column taken into the room (0..15), and the row (0..9).
    static int wrapColumn(int column);
    static int wrapRow(int row);

    /// Starts a motion to the cell: at `speed` pixels per second (the field `speed` when none), or
    /// with `byTime` lasting `speed` seconds. Nothing while moving or locked, or when the grid
    /// already stands on the cell.
    void move(int cellX, int cellY, std::optional<double> speed = std::nullopt,
              platform::engine::EaseFunction ease = nullptr, bool byTime = false);
    /// Records a motion that another component animates.
    void simMovement(int cellX, int cellY);
    /// Moves the logical cell (column wrapped) without moving the pixel position.
    void simPosition(int cellX, int cellY);
    /// Ends any motion at once and completes it.
    void finishMoving();
    /// Abandons any motion without completing it.
    void stop();
    /// Turns a running motion back towards its start cell.
    void reverse();
    bool canMoveTo(int cellX, int cellY) const;
    bool canStandIn(int cellX, int cellY) const;
    /// The default move filter: the wrapped cell carries no type name or one of canPassTroughTypes.
    bool checkCanMoveTo(int cellX, int cellY) const;
    /// The default stand-in filter: canMoveTo, and none of cantStayInsideTypes on the wrapped cell.
    bool checkCanStadIn(int cellX, int cellY) const;
    /// The end of a motion: `event` is the motion when it completed by itself.
    void movementComplete(platform::engine::EngineTween* event = nullptr);
    /// Listener of the motion's "update".
    void updatePos(platform::engine::EngineTween& event);
    /// Listener of the grid's onGridPosEnter: begins the contacts of the cell.
    void trigger(int x, int y);
    /// Listener of the grid's onGridPosExit: ends the contacts of the cell.
    void deTrigger(int x, int y);
    static int easeToInt(platform::engine::EaseFunction ease);
    static platform::engine::EaseFunction intToEase(int code);

    void init() override;
    void entityRemoved() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    std::shared_ptr<platform::engine::EngineLinearMotion> _motion;
    /// The speed (pixels per second) or the duration (seconds) given to the last move.
    double _motionSpeed = 0;
    double _startX = 0;
    double _startY = 0;
    int _startGridX = 0;
    int _startGridY = 0;
    int _targetX = 0;
    int _targetY = 0;
    /// The grid components of the cell where contacts were last raised (this entity's own included).
    std::vector<std::shared_ptr<GridModule>> triggered;
    std::shared_ptr<GridModule> grid;
    /// Default speed of `move`, pixels per second.
    double speed = 60;
    bool moving = false;
    bool simMoving = false;
    bool locked = false;
    std::vector<CellFilter> canMoveToFilters;
    std::vector<CellFilter> canStandInsideFilters;
    std::vector<std::string> canPassTroughTypes;
    std::vector<std::string> cantStayInsideTypes;
    /// Raised when a motion ends; a listener may cancel it to keep the entity on its cell.
    platform::core::TypedEvent<> onMovementComplete;
    /// Raised after onMovementComplete, cancelled or not.
    platform::core::TypedEvent<> onPostMovementComplete;
    int lastTriggerX = 0;
    int lastTriggerY = 0;

private:
    objects::Tile* wrappedTile(int cellX, int cellY) const;
    void endContacts();
    void placeOnMotionPoint();
    /// The speed that reproduces the running motion's timing over its line.
    double motionSpeedForSave() const;

    /// The running motion was set up by duration (move by time, or reverse).
    bool motionByDuration_ = false;
};

}  // namespace modules::base
