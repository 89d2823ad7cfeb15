// The game with the switches the end-to-end tests steer it by, read from the environment:
//   PELLMOOR_TEST_FAIL=startup   raises an error in start, after the asset library is
//                                registered and before the main object is made;
//   PELLMOOR_TEST_FAIL=frame:N   raises an error in the N-th frame of the loop (N from 1);
//   PELLMOOR_TEST_EXIT_AFTER_FRAMES=N  after N frames prints the program window's state
//                                ("window: title=... width=... height=... resizable=...
//                                fullscreen=... usable=WxH opened=WxH": the usable area of its
//                                display and its size when it opened) to the standard output
//                                and ends the loop; before that line, one line "notice: TEXT"
//                                for the HUD notice on screen and for each one waiting after it;
//   PELLMOOR_TEST_EXIT_AFTER_BOOT_FRAMES=N  the same N frames after the boot has finished
//                                (the first frame with the game started is frame 1), so that
//                                what the game does at its start is done however slow the
//                                machine is.
// Everything else is the game's own start-up.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/ApplicationMain.hpp"
#include "game/Main.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/AppWindow.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/SystemServices.hpp"

namespace {

using platform::core::Error;

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

/// A positive whole number from an environment variable, or 0.
int positiveNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(text);
}

void installSwitches() {
    const std::string fail = environment("PELLMOOR_TEST_FAIL");
    if (fail == "startup") throw Error("Start-up failure requested by the test switch");
    const int failFrame = fail.rfind("frame:", 0) == 0 ? positiveNumber(fail.substr(6)) : 0;
    const int exitFrame = positiveNumber(environment("PELLMOOR_TEST_EXIT_AFTER_FRAMES"));
    const int exitBootFrame = positiveNumber(environment("PELLMOOR_TEST_EXIT_AFTER_BOOT_FRAMES"));
    platform::app::AppHost* host = ApplicationMain::host();
    if (!host || (failFrame == 0 && exitFrame == 0 && exitBootFrame == 0)) return;
    // The window as it opened, before the settings may size it for their zoom.
    const platform::app::AppWindow& opened = *host->windows().front();
    const std::string openedSize = std::to_string(opened.width()) + "x" + std::to_string(opened.height());
    host->onFrame.add([host, failFrame, exitFrame, exitBootFrame, openedSize, frames = 0, bootFrames = 0]() mutable {
        ++frames;
        if (Main::instance && Main::instance->bootReady) ++bootFrames;
        if (frames == failFrame) throw Error("Failure requested by the test switch in frame " + std::to_string(frames));
        if (frames == exitFrame || (exitBootFrame > 0 && bootFrames == exitBootFrame)) {
            if (const auto game = scenes::GameScene::i; game && game->gui) {
                if (game->gui->noticeShown()) std::printf("notice: %s\n", game->gui->noticeTextRaw.c_str());
                for (const std::string& text : game->gui->noticeQueue) std::printf("notice: %s\n", text.c_str());
            }
            const platform::app::AppWindow& w = *host->windows().front();
            const platform::display::Rect usable = w.usableBounds();
            std::printf("window: title=%s width=%d height=%d resizable=%d fullscreen=%d usable=%dx%d opened=%s\n",
                        w.title().c_str(), w.width(), w.height(), w.resizable() ? 1 : 0, w.fullscreen() ? 1 : 0,
                        static_cast<int>(usable.width), static_cast<int>(usable.height), openedSize.c_str());
            std::fflush(stdout);
            platform::display::SystemServices::exit(0);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    ApplicationMain::onAssetsReady = installSwitches;
    return ApplicationMain::run(argc, argv);
}
