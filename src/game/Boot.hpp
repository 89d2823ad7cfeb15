#pragma once
// The boot steps run by the boot worker behind the preloader, in the order of bootList, and the
// end of the boot (start), run on the main thread when the preloader's bar is full.
//
// The steps are defined by family: BootInputAndStore.cpp, BootGraphicsAndFonts.cpp, BootTables.cpp,
// BootWorldMap.cpp and BootScenes.cpp; Boot.cpp holds the list and the end.
//
// Every step runs once on the boot worker. A step may queue callbacks with Main::next and
// Main::nextOnce; the main thread runs them in the first frame after start.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/BootInfo.hpp"
#include "platform/core/Value.hpp"

namespace render {
class ExtSprite;
}
namespace scenes {
class ArtefactInfo;
class HintData;
class MapNode;
}  // namespace scenes

class Boot {
public:
    /// The seventeen steps, in the order they must run: later steps read what earlier ones
    /// filled, and the preloader's screen needs the atlas of "Graphics" and the fonts of "Fonts".
    static std::vector<BootInfo> bootList();

    /// The hints in file order and the index of the one the hints screen selects first.
    static inline std::vector<std::shared_ptr<scenes::HintData>> hints;
    static inline std::int32_t hintMain = 0;
    /// The diary entry shown first: the last one that starts unlocked ("" when none does).
    static inline std::string defaultDiary;
    /// The artefact records in file order (a name may repeat; Progress::artefacts keeps the last).
    static inline std::vector<std::shared_ptr<scenes::ArtefactInfo>> artefacts;

    static void bootControls();
    static void bootIntegration();
    /// Reads the atlas index and its sheets; queues the source-texture check for the first frame.
    static void bootGraphics();
    static void bootFonts();
    /// Keeps the tolerant-JSON object of "assets/globalConfig.json" in Main::globalConfig.
    static void bootGlobalConfig();
    static void bootTiles();
    static void bootObjects();
    /// Makes the GUI controller that the frame steps once the boot is done.
    static void bootGui();
    static void bootHints();
    static void bootDiary();
    static void bootArtefacts();
    static void bootInitialMap();
    static void bootMusic();
    static void bootUIThemes();
    static void bootMaps();
    static void bootGlobalMap();

    // The world map. "Map config" parses "assets/map.json" into mapConfig; "Music" fills the
    // music list, reporting "Music n:N" to the preloader after each entry; "UI themes" fills
    // MapMenu::uiPath; "Map data" lays the rooms out on the world-map pages (nodes,
    // MapMenu::index, MapMenu::regions); "Global map" reads every room's map and links the
    // neighbouring rooms through their doors and edge ladders. A malformed file, or an entry naming
    // an artefact the artefact table lacks, raises core::Error naming the file and the entry.

    /// The parsed world-map configuration.
    static inline platform::core::Value mapConfig;
    /// Every room placed, in the order of the "maps" entries.
    static inline std::vector<std::shared_ptr<scenes::MapNode>> nodes;

    /// Files the room in MapMenu::index under its name and in its cell of its page, making the
    /// page when it has none; a later room replaces an earlier one of the same name or cell.
    static void insert(const std::shared_ptr<scenes::MapNode>& room);
    /// Reads the room's map into its `tmx` unless it is there already, so each map is read once.
    static void bootMap(const std::shared_ptr<scenes::MapNode>& room);
    /// The text without white space (characters 9 to 13 and 32) at its ends, every run of spaces
    /// inside reduced to one space; tabs and line breaks inside stay.
    static std::string trim(std::string_view text);

    /// The link pictures on the world map, placed by the cell of the room that makes the link.
    static std::shared_ptr<render::ExtSprite> horizontalLink(const scenes::MapNode& room, bool right);
    static std::shared_ptr<render::ExtSprite> verticalLink(const scenes::MapNode& room, bool down);
    static std::shared_ptr<render::ExtSprite> pageArrowLeft(const scenes::MapNode& room);
    static std::shared_ptr<render::ExtSprite> pageArrowRight(const scenes::MapNode& room);
    static std::shared_ptr<render::ExtSprite> pageArrowUp(const scenes::MapNode& room);
    static std::shared_ptr<render::ExtSprite> pageArrowDown(const scenes::MapNode& room);
    /// Makes the scene singletons, tracing each class name after its construction.
    static void bootScenes();

    /// Main thread, once: the boot is done (Main::bootReady), the backdrop is fitted to the
    /// window, the in-game scene becomes current at the next engine update, and the saved game
    /// is loaded.
    static void start();
};
