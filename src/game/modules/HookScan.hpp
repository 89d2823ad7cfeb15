#pragma once
// The flight of the hero's hook: cell by cell from the hero's cell the way the hero faces (the
// columns taken into the room), at most PlayerModule::HOOK_RANGE cells. A cell the hero can
// stand in lets the hook on unless an object there can hold it; a passable cell the hero cannot
// stand in is a gap the hook flies over; anything else stops it, and a pushable object there
// is caught when the hook can pull it at least one cell.

#include <memory>

namespace scenes {
class GameScene;
}

namespace modules {

class PlayerModule;
namespace base {
class PushableModule;
}

class HookScan {
public:
    HookScan(const PlayerModule& hero, const scenes::GameScene& scene);

    /// The cell the flight stopped at, counted from the hero (1: the next cell); HOOK_RANGE + 1
    /// when it flew the whole range.
    int distance = 1;
    /// Free cells in front of the hero before the first gap.
    int open = 0;
    /// Cells the hook flew over before it stopped.
    int passed = 0;
    /// A gap lay on the way.
    bool gap = false;
    /// The hook met something; after the whole range, only when it flew over a gap.
    bool hit = false;
    /// The pushable object that stopped the hook when the hook can pull it, and the signed cells
    /// it can pull it (PlayerModule::canPull).
    std::shared_ptr<base::PushableModule> candidate;
    int pullCount = 0;

    /// The shot animation for the distance flown: "fire_1", "fire_2" or "fire_3".
    const char* shot() const;
    /// The shot animation of a hook that holds nowhere, by the cells flown over.
    const char* failedShot() const;
};

}  // namespace modules
