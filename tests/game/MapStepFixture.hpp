#pragma once
// The boot steps of the world map over a memory asset layer: the tables they fill (map
// configuration, rooms, pages, tile and object data, diary names, artefacts, music) are empty
// before and after each test, and the trace lines of a test can be collected.

#include <mutex>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/TraceLog.hpp"

namespace mapsteptest {

class MapStepTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        clearTables();
    }
    void TearDown() override {
        platform::core::TraceLog::setOutput({});
        clearTables();
        GraphicsTest::TearDown();
    }

    static void clearTables() {
        Progress::artefacts.clear();
        Boot::mapConfig = platform::core::Value();
        Boot::nodes.clear();
        scenes::MapMenu::index.clear();
        scenes::MapMenu::regions.clear();
        scenes::MapMenu::uiPath.clear();
        Constants::OBJECT_DATA.clear();
        Constants::TILE_TYPES.clear();
        scenes::DiaryMenu::diaryNames.clear();
        utils::SoundUtil::musicList.clear();
        NativePreloader::instance = nullptr;
    }

    /// From here on, trace lines go to `traces` (the boot steps may trace from a worker).
    void collectTraces() {
        platform::core::TraceLog::setOutput([this](const platform::core::Value& v, const platform::core::TracePosition*) {
            std::lock_guard lock(traceLock);
            traces.push_back(v.toText());
        });
    }

    std::mutex traceLock;
    std::vector<std::string> traces;
};

}  // namespace mapsteptest
