#pragma once
// A solid that occupies many cells: named figures of cell offsets from the entity's cell. Whenever
// the entity's solid component solidifies or desolidifies, the same type names go on or come off
// the cells of every active figure; figures are switched on and off by name while the object
// stands. Cells are not wrapped; offsets that leave the room grid are passed over. Nothing of the
// composite is saved (the base block only).

#include <map>
#include <memory>
#include <string>

#include "game/modules/Module.hpp"
#include "game/modules/base/SolidFigure.hpp"

namespace modules::base {

class SolidModule;

class ComplexSolidModule : public Module {
    PM_CLASS(ComplexSolidModule)
public:
    ComplexSolidModule() = default;
    ~ComplexSolidModule() override;

    void init() override;
    /// Appends the offset (x, y) to the figure of that name, creating the figure (active) when
    /// there is none. The grid is not touched, even while applied.
    void add(const std::string& name, int x, int y);
    /// Makes the figure active; while applied its cells get the solid's type names.
    void enable(const std::string& name);
    /// Makes the figure inactive; while applied its cells lose the solid's type names.
    void disable(const std::string& name);
    /// Listener of the solid's onSolidified: puts the names on every active figure at (x, y).
    void solidify(int x, int y);
    /// Listener of the solid's onDesolidified: takes them off every active figure at (x, y).
    void desolidify(int x, int y);

    /// The figures by name, as an anonymous object (for access by name).
    platform::core::Value get_names() const;

    std::shared_ptr<SolidModule> solid;
    /// The figures are on the grid.
    bool applied = false;
    /// The cell of the last solidify.
    int applyX = 0;
    int applyY = 0;
    std::map<std::string, std::shared_ptr<SolidFigure>> names;

private:
    /// Adds (or removes) each of the solid's type names on the figure's cells around (x, y).
    void apply(const SolidFigure& figure, int x, int y, bool put);
};

}  // namespace modules::base
