#pragma once
// The boot steps run by the boot worker behind the preloader, in the order of bootList, and the
// end of the boot (start), run on the main thread when the preloader's bar is full.
//
// Every step runs once on the boot worker. A step may queue callbacks with Main::next and
// Main::nextOnce; the main thread runs them in the first frame after start.

#include <vector>

#include "game/BootInfo.hpp"

class Boot {
public:
    /// The seventeen steps, in the order they must run: later steps read what earlier ones
    /// filled, and the preloader's screen needs the atlas of "Graphics" and the fonts of "Fonts".
    static std::vector<BootInfo> bootList();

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
