/*
 * Runs the whole hook flight inside the constructor and records where and how it stopped; shot()
 * and failedShot() then only map those counts to animation names.
 */
#include "game/modules/HookScan.hpp"

#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"

namespace modules {

HookScan::HookScan(const PlayerModule& hero, const scenes::GameScene& scene) {
    const int gx = hero.grid->get_gridX(), gy = hero.grid->get_gridY(), f = hero.facing();
    for (; distance <= PlayerModule::HOOK_RANGE; ++distance) {
        const int x = base::MoveableModule::wrapColumn(gx + distance * f);
        const objects::Tile* tile = hero.tileAt(x, gy);
        if (hero.movement->canStandIn(x, gy)) {
            if (tile && tile->hasObjectOfAnyType(hero.canHookTo) && hero.hookCatches(x, gy)) {
                hit = true;
                break;
            }
            // open stops growing at the first gap, so it counts only the free run right in front
            // of the hero.
            if (!gap) ++open;
        } else if (tile && gy >= 0 && tile->isType("passable")) {
            gap = true;
        } else {
            hit = true;
            if (const auto p = scene.moduleAt<base::PushableModule>(x, gy)) {
                // The pull is tested toward the hero (-f). A pushable that cannot be pulled leaves
                // candidate null while hit stays true.
                const int count = hero.canPull(p, -f);
                if (count != PlayerModule::CANNOT_PULL) {
                    candidate = p;
                    pullCount = count;
                }
            }
            break;
        }
        ++passed;
    }
    // After a full-range flight distance is HOOK_RANGE + 1, and the flight counts as a hit only if
    // it crossed a gap.
    if (distance > PlayerModule::HOOK_RANGE) hit = gap;
}

// Only 2 and 3 map to fire_1 and fire_2; every other distance gives fire_3.
const char* HookScan::shot() const { return distance == 2 ? "fire_1" : distance == 3 ? "fire_2" : "fire_3"; }

const char* HookScan::failedShot() const {
    return passed == 1 ? "fire_1_fail" : passed == 2 ? "fire_2_fail" : "fire_3_fail";
}

}  // namespace modules
