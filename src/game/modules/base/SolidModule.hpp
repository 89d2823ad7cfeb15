#pragma once
// Solidity: puts the entity's type names (its grid component's `types`) on the tile of the cell it
// stands on, so that the grid's passability and standing tests see it. While `solid` is on, the
// names go on when the entity enters a scene and on every cell it enters while in a scene, and
// come off when it leaves the cell or the scene; switching `solid` off takes them off.
// Temporary type names (TemporarySolidType) go on the recorded cell for a while and move with the
// entity while it is solid and in a scene.
//
// `solidify` and `desolidify` are not guarded: unpaired calls add or take away counts (owners such
// as gates call them directly). Every call made by this component itself is guarded by whether its
// own names are on a tile (see namesOnTiles_).
//
// Room state: the base block, then a block of _solidX, _solidY, _solidApplied, _isActive and
// temporarySolid.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/base/TemporarySolidType.hpp"
#include "platform/core/TypedEvent.hpp"

namespace objects {
class Tile;
}

namespace modules::base {

class GridModule;

class SolidModule : public Module {
    PM_CLASS(SolidModule)
public:
    static constexpr std::int32_t solidXKey = platform::core::FieldKey::of("_solidX", "Int");
    static constexpr std::int32_t solidYKey = platform::core::FieldKey::of("_solidY", "Int");
    static constexpr std::int32_t solidAppliedKey = platform::core::FieldKey::of("_solidApplied", "Bool");
    static constexpr std::int32_t isActiveKey = platform::core::FieldKey::of("_isActive", "Bool");
    static constexpr std::int32_t temporarySolidKey =
        platform::core::FieldKey::of("temporarySolid", "Array<TemporarySolidType>");

    SolidModule();
    ~SolidModule() override;

    /// Puts the type names on the tile of (_solidX, _solidY) and raises onSolidified.
    void solidify();
    /// Takes them off that tile and raises onDesolidified.
    void desolidify();
    /// The entity left a cell (listener of the grid's onGridPosExit).
    void eventDesolidify(int x, int y);
    /// The entity entered cell (x, y) (listener of the grid's onGridPosEnter).
    void resolidify(int x, int y);
    bool get_solid() const { return _isActive; }
    bool set_solid(bool value);
    /// Sets a temporary type name on the recorded cell (at most one of a name).
    void tmpSolid(const std::string& type);
    /// Clears the first temporary type of that name, if any.
    void tmpUnsolid(const std::string& type);
    bool tmpIsSolid(const std::string& type) const;
    bool tmpIsSolidList(const std::vector<std::string>& list) const;

    void init() override;
    void entityAdded() override;
    void entityRemoved() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// The type names: the grid component's own list once `init` has run.
    std::vector<std::string>& types() { return *types_; }
    /// The `types` list by name: read as a copy, written in place.
    std::vector<std::string> get_types() const { return *types_; }
    std::vector<std::string> set_types(const std::vector<std::string>& value);

    std::shared_ptr<GridModule> grid;
    /// The cell on which the type names were last applied.
    int _solidX = 0;
    int _solidY = 0;
    /// The names are on the tile of (_solidX, _solidY), as saved and loaded.
    bool _solidApplied = false;
    /// Solidity is on (the `solid` property).
    bool _isActive = true;
    platform::core::TypedEvent<int, int> onSolidified;
    platform::core::TypedEvent<int, int> onDesolidified;
    std::vector<std::shared_ptr<TemporarySolidType>> temporarySolid;

private:
    objects::Tile* solidTile() const;
    bool inScene() const;
    /// Takes this component's names off the tiles, but only counts it put there itself.
    void takeOwnNamesOff();

    std::vector<std::string> ownTypes_;
    std::vector<std::string>* types_ = &ownTypes_;
    // Whether this component's own names are on the tile of (_solidX, _solidY). It follows
    // _solidApplied except after a load: the load takes the names off the tiles but restores the
    // saved _solidApplied, and re-applying must then not remove counts that other sources (a
    // tile layer's "ground", another crate) hold on that cell.
    bool namesOnTiles_ = false;
};

}  // namespace modules::base
