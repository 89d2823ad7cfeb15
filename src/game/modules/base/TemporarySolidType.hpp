#pragma once
// One extra type name that a solid component puts on a cell for a while (a gate blocking a laser,
// for example). It lives on the grid of the in-game scene; it is put on and taken off at most once
// each (`applied`), always on the tile of its own cell (x, y).
//
// Record (`save`, `load`): the type name as an aligned text, then x and y as Int32; `applied` is
// not part of it.

#include <cstdint>
#include <string>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace modules::base {

class TemporarySolidType : public platform::core::Object {
    PM_CLASS(TemporarySolidType)
public:
    TemporarySolidType() = default;
    TemporarySolidType(std::string type, int x, int y) : type(std::move(type)), x(x), y(y) {}

    /// Puts the name on the tile of (x, y) unless it is there already.
    void solidify();
    /// Takes the name off that tile if it was put there.
    void desolidify();
    void save(platform::core::ByteBuffer& stream) const;
    /// Reads the record; a record cut short changes nothing.
    void load(platform::core::ByteBuffer& stream);

    std::string type;
    int x = 0;
    int y = 0;
    /// The name is on the tile of (x, y).
    bool applied = false;
};

}  // namespace modules::base
