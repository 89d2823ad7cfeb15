#pragma once
// The boot steps run by the boot worker behind the preloader, in the order of bootList, and the
// end of the boot (start), run on the main thread when the preloader's bar is full.
//
// Every step runs once on the boot worker. A step may queue callbacks with Main::next and
// Main::nextOnce; the main thread runs them in the first frame after start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/BootInfo.hpp"

namespace scenes {
class ArtefactInfo;
class HintData;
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
    /// Makes the scene singletons, tracing each class name after its construction.
    static void bootScenes();

    /// Main thread, once: the boot is done (Main::bootReady), the backdrop is fitted to the
    /// window, the in-game scene becomes current at the next engine update, and the saved game
    /// is loaded.
    static void start();
};
