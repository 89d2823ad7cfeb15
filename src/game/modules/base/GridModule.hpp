#pragma once
// The component that puts an entity on a cell of the room grid.
//
// It holds the entity's logical cell (`rawGridX`, `rawGridY`), keeps the entity listed on the
// tile of that cell (in the grid of the entity's room), can keep the entity's pixel position on
// the cell (16 pixels a cell, while `autoPos` is set), carries the entity's type names, and
// publishes the grid's events. It never wraps a cell into the room: callers stay inside the grid
// (columns -4..19, rows -4..13); a cell outside it is refused with an Error before anything moves.
//
// Every move with events updates the cell and the tile listing first, then raises
// onGridPosChange(old x, old y, new x, new y), onGridPosExit(old x, old y) and
// onGridPosEnter(new x, new y), in this order, also when the cell did not change. The contact
// events are raised by the movement component only.
//
// Room state: the base block, then a block of rawGridX, rawGridY, types and autoPos.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/TypedEvent.hpp"

namespace objects {
class GameMap;
class Tile;
}

namespace modules::base {

class GridModule : public Module {
    PM_CLASS(GridModule)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    static constexpr std::int32_t rawGridXKey = platform::core::FieldKey::of("rawGridX", "Int");
    static constexpr std::int32_t rawGridYKey = platform::core::FieldKey::of("rawGridY", "Int");
    static constexpr std::int32_t typesKey = platform::core::FieldKey::of("types", "Array<String>");
    static constexpr std::int32_t autoPosKey = platform::core::FieldKey::of("autoPos", "Bool");

    /// Pixels per cell.
    static constexpr int CELL = 16;

    GridModule();

    // Moves.
    /// Moves to the cell: events while `_gridEvent`, pixel position while `autoPos`.
    void setGrid(int x, int y);
    /// setGrid with `autoPos` on for the call.
    void setPos(int x, int y);
    /// A move along one axis (writing `gridX`, `gridY`); returns the new coordinate.
    int set_gridX(int x);
    int set_gridY(int y);
    /// set_gridX, set_gridY with `autoPos` on for the call.
    void setX(int x);
    void setY(int y);
    /// Moves the tile listing only: no event, no pixel position. Returns the value.
    int set_rawGridX(int x);
    int set_rawGridY(int y);

    // Queries.
    int get_gridX() const { return rawGridX; }
    int get_gridY() const { return rawGridY; }
    int get_rawGridX() const { return rawGridX; }
    int get_rawGridY() const { return rawGridY; }
    /// The entity's reported position over 16.
    double get_relGridX() const;
    double get_relGridY() const;
    /// At least one name of `types` is in the list.
    bool hasType(const std::vector<std::string>& list) const;

    void init() override;
    void loadProperties(const PropertyTable& properties) override;
    void entityAdded() override;
    void entityRemoved() override;
    void postload() override;
    std::int32_t getGlobalVersion() override { return 1; }
    void loadGlobalVersion(platform::core::ByteBuffer& stream, std::int32_t savedVersion) override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// While set, setGrid and the gridX, gridY setters raise the cell-change events.
    bool _gridEvent = true;
    /// The cell. Write through set_rawGridX / set_rawGridY so the listing follows.
    int rawGridX = 0;
    int rawGridY = 0;
    /// The entity's type names; the solidity component works on this same list.
    std::vector<std::string> types;
    /// While set, a move with setGrid or the gridX, gridY setters also sets the pixel position.
    bool autoPos = true;
    platform::core::TypedEvent<int, int> onGridPosEnter;
    platform::core::TypedEvent<int, int> onGridPosExit;
    platform::core::TypedEvent<int, int, int, int> onGridPosChange;
    /// The entity now shares this entity's cell.
    platform::core::TypedEvent<const EntityRef&> onContacted;
    /// The entity no longer shares the cell.
    platform::core::TypedEvent<const EntityRef&> onContactEnd;
    /// Set by the map-object property "global_pos": the cell is kept in the global record too.
    bool useGlobalSave = false;

private:
    std::shared_ptr<objects::GameMap> roomMap() const;
    void columnStep(int column);
    void rowStep(int row);
    /// Takes the entity off the tile of the current cell and lists it on the tile of (x, y).
    void moveListing(int x, int y);
    void raiseMoveEvents(int oldX, int oldY);
};

}  // namespace modules::base
