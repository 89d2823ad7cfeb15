// The boot from start to the in-game scene, on the sample world built next to the program:
// the real program in its window (under an X server), and the main object in-process on the
// headless host, whose pictures show the preloader's bar growing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/Boot.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/Controls.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/DiaryEntry.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/HintData.hpp"
#include "game/NativePreloader.hpp"
#include "game/Scenes.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSteps = {"Controls",   "Integration", "Graphics",   "Fonts",     "Global config",
                                         "Tile data",  "Object data", "Gui",        "Hints",     "Diary",
                                         "Artefacts",  "Map config",  "Music",      "UI themes", "Map data",
                                         "Global map", "Scenes"};

// The twelve scenes, in the order the last step makes them (each traces its class name).
const std::vector<std::string> kScenes = {"GlobalScene",   "DiaryMenu",   "ArtefactsMenu",    "MapMenu",
                                          "OptionsMenu",   "HintsMenu",   "EndingScene",      "AchievementsMenu",
                                          "PauseMenu",     "LocaleMenu",  "ControlsMenu",     "GameScene"};

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool sampleWorldBuilt() {
    const fs::path here = buildFolder();
    return fs::exists(here / "manifest") && fs::exists(here / "mobile" / "atlas.json") &&
           fs::exists(here / "assets" / "globalConfig.json");
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The message of a trace line "file:line: message".
std::string messageOf(const std::string& line) {
    const auto first = line.find(':');
    if (first == std::string::npos) return line;
    const auto second = line.find(": ", first + 1);
    return second == std::string::npos ? line : line.substr(second + 2);
}

}  // namespace

// The program (the game with the test switches) in a folder of its own that links the built
// sample world: it opens its window, the boot worker runs the seventeen steps in order, and the
// boot ends with Boot.start.
TEST(BootProgram, TheWindowOpensAndTheBootRunsItsStepsThenStarts) {
    const fs::path here = buildFolder();
    if (!fs::exists(here / "pellmoor_with_test_switches") || !sampleWorldBuilt())
        GTEST_SKIP() << "program or sample world not built";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (the test command runs under xvfb-run)";

    const fs::path folder = here / "e2e-work" / ("BootProgram-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::error_code ec;
    fs::create_hard_link(here / "pellmoor_with_test_switches", folder / "pellmoor", ec);
    if (ec) fs::copy_file(here / "pellmoor_with_test_switches", folder / "pellmoor");
    for (const char* name : {"manifest", "assets", "mobile"}) fs::create_symlink(here / name, folder / name);

    const std::string program = (folder / "pellmoor").string();
    const std::string out = (folder / "stdout.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout)) ::_exit(126);
        ::setenv("PELLMOOR_TEST_EXIT_AFTER_FRAMES", "420", 1);
        ::unsetenv("PELLMOOR_TEST_FAIL");
        // The store client takes the game language from the system locale.
        ::unsetenv("PELLMOOR_STEAM_LANGUAGE");
        ::unsetenv("LC_ALL");
        ::setenv("LANG", "ru_RU.UTF-8", 1);
        ::unsetenv("PELLMOOR_CRASH_HOST");
        // Without a saved game the first start would switch to full screen.
        ::execl(program.c_str(), program.c_str(), "-log", "-windowed", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the program did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string stdoutText = readFile(out);
    EXPECT_NE(stdoutText.find("window: title=Pellmoor width=768 height=480"), std::string::npos) << stdoutText;

    ASSERT_TRUE(fs::exists(folder / "logs"));
    const std::string log = readFile(fs::directory_iterator(folder / "logs")->path());
    std::vector<std::string> processed;
    std::vector<std::string> marks;
    std::vector<std::string> scenesMade;
    std::string previous;
    std::string languageBeforeClient;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        const std::string message = messageOf(log.substr(at, end - at));
        at = end + 2;
        if (message.rfind("Processing: ", 0) == 0) processed.push_back(message.substr(12));
        if (message == "Steam initialized") languageBeforeClient = previous;
        const bool inScenesStep = !processed.empty() && processed.back() == "Scenes" &&
                                  std::find(marks.begin(), marks.end(), "Done processing: Scenes; Running GarbageCollection...") == marks.end();
        if (inScenesStep && std::find(kScenes.begin(), kScenes.end(), message) != kScenes.end())
            scenesMade.push_back(message);
        previous = message;
        if (message == "Preloader: Threaded booting" || message == "Loading start" ||
            message == "Done processing: Scenes; Running GarbageCollection..." || message == "Resource loading: Done" ||
            message == "No savegame present.")
            marks.push_back(message);
    }
    EXPECT_EQ(processed, kSteps) << log;
    EXPECT_EQ(scenesMade, kScenes) << log;
    EXPECT_EQ(languageBeforeClient, "russian") << log;
    EXPECT_EQ(marks, (std::vector<std::string>{"Preloader: Threaded booting", "Loading start",
                                               "Done processing: Scenes; Running GarbageCollection...",
                                               "Resource loading: Done", "No savegame present."}))
        << log;
    if (!HasFailure()) fs::remove_all(folder);
}

// The main object on the headless host, booting the sample world in-process: the pictures at
// two frames show the bar longer in the later one, and the boot ends on the in-game scene.
TEST(BootHeadless, ThePreloaderBarGrowsOnScreenUntilTheGameStarts) {
    const fs::path here = buildFolder();
    if (!sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
    const fs::path previous = fs::current_path();
    fs::current_path(here);
    platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(here.string(), false));
    Main::boot();
    // An empty store of its own, whatever a run of the program left in the build folder.
    const fs::path storeFolder = here / "e2e-work" / ("BootHeadless-" + std::to_string(::getpid()));
    SaveManager::so = std::make_shared<utils::CustomSharedObject>("data", "/", storeFolder.string());

    constexpr std::uint32_t kFrameBody = 0x3E4C66;   // the bar's frame, its body row
    constexpr std::uint32_t kFillBody = 0xE0A030;    // the bar's fill, its body row
    // Logical (17 + 100, 56 + 2) at zoom 3: the bar's body 100 pixels from its left end.
    const auto barPixel = [](const platform::display::PixelImage& shot) {
        return shot.getPixel32(3 * (17 + 100) + 1, 3 * (56 + 2) + 1) & 0xFFFFFF;
    };
    {
        auto main = std::make_shared<Main>();
        harness::HeadlessHost host(main, 768, 480);
        std::uint32_t at60 = 0, at150 = 0;
        int startFrame = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!main->bootReady && std::chrono::steady_clock::now() < deadline) {
            host.run(1);
            if (auto preloader = std::dynamic_pointer_cast<NativePreloader>(main->get_scene())) {
                if (preloader->barWidth() == 60 && !at60) at60 = barPixel(host.screenshot());
                if (preloader->barWidth() == 150 && !at150) at150 = barPixel(host.screenshot());
                // The worker runs on its own; give it time while the bar waits.
                if (preloader->barWidth() >= preloader->targetX) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (main->bootReady) startFrame = host.frame();
        }
        ASSERT_TRUE(main->bootReady) << "the boot did not end";
        EXPECT_EQ(at60, kFrameBody) << "at 60 pixels the bar's fill does not reach 100 pixels";
        EXPECT_EQ(at150, kFillBody) << "at 150 pixels it does";
        EXPECT_GE(startFrame, 222) << "the bar grows one pixel per frame";
        host.run(1);
        // No saved game: the intro plays, returning to the in-game scene.
        const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene());
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->backScene, scenes::GameScene::i);
        ASSERT_NE(Scenes::global, nullptr);
        EXPECT_TRUE(Main::globalConfig.isObject());
        EXPECT_NE(main->gui, nullptr);
        EXPECT_NE(main->logText().find("Resource loading: Done"), std::string::npos);

        // The content tables of the collection screens were read for real.
        ASSERT_EQ(Boot::hints.size(), 3u);
        EXPECT_EQ(Boot::hints[Boot::hintMain]->name, "keys");
        ASSERT_EQ(scenes::DiaryMenu::diary.size(), 4u);
        EXPECT_EQ(Boot::defaultDiary, "arrival");
        const auto tower = scenes::DiaryMenu::diaryNames.at("tower");
        ASSERT_EQ(tower->text.size(), 1u);
        // One line of the file, wrapped to the diary's width in its font.
        EXPECT_NE(tower->text[0].find('\n'), std::string::npos) << tower->text[0];
        EXPECT_EQ(Boot::artefacts.size(), Progress::artefacts.size());
        ASSERT_FALSE(scenes::AchievementsMenu::data.empty());
        EXPECT_EQ(scenes::AchievementsMenu::data[0]->id, "THE_GAME");
    }
    Scenes::global = nullptr;
    scenes::GameScene::i = nullptr;
    SaveManager::so = nullptr;
    scenes::DiaryMenu::i = nullptr;
    scenes::ArtefactsMenu::i = nullptr;
    Scenes::diary = nullptr;
    Scenes::artefacts = nullptr;
    gui::MenuBar::_inst = nullptr;
    NativePreloader::instance = nullptr;
    utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
    utils::ImageUtil::sources.clear();
    utils::ImageUtil::whiteReg = nullptr;
    platform::engine::DrawList::current().clear();
    platform::display::AssetAccess::setInstance(nullptr);
    Main::boot();
    fs::current_path(previous);
}
