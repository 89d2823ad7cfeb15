#pragma once
// The tables the boot steps read from the sample world's asset folder for its rooms: tile and
// object data, the diary, the artefacts, the map configuration with its rooms and the world map.
// Cleared again after a test that read them.

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/Progress.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapMenu.hpp"

namespace e2e {

/// Runs the boot steps from the tile data to the world map, in the boot's order.
inline void bootSampleWorldTables() {
    Boot::bootTiles();
    Boot::bootObjects();
    Boot::bootDiary();
    Boot::bootArtefacts();
    Boot::bootInitialMap();
    Boot::bootUIThemes();
    Boot::bootMaps();
    Boot::bootGlobalMap();
}

inline void clearSampleWorldTables() {
    Boot::nodes.clear();
    Boot::artefacts.clear();
    Boot::mapConfig = platform::core::Value();
    scenes::MapMenu::index.clear();
    scenes::MapMenu::regions.clear();
    scenes::MapMenu::uiPath.clear();
    Progress::artefacts.clear();
    Constants::TILE_TYPES.clear();
    Constants::OBJECT_DATA.clear();
    scenes::DiaryMenu::diary.clear();
    scenes::DiaryMenu::diaryNames.clear();
}

}  // namespace e2e
