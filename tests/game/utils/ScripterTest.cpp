#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/utils/AtlasFixture.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/core/TraceLog.hpp"

namespace {

/// Memory assets that also answer whether a file exists.
class ScriptAssets : public testsupport::MemoryAssets {
public:
    bool exists(const std::string& path, const std::string&) const override { return files.count(path) != 0; }
};

TEST(ScripterTest, ResolvesScriptNamesAndRecordsEveryCall) {
    auto assets = std::make_shared<ScriptAssets>();
    assets->put("assets/scripts/start.lvs", "say 1");
    platform::display::AssetAccess::setInstance(assets);
    std::vector<std::string> traces;
    platform::core::TraceLog::setOutput(
        [&](const platform::core::Value& m, const platform::core::TracePosition*) { traces.push_back(m.toText()); });

    auto scene = std::make_shared<platform::engine::EngineScene>();
    utils::Scripter scripter(scene);
    EXPECT_EQ(scripter.scene.lock(), scene);
    const platform::core::Value self(scene);
    scripter.runScript("start", self);
    scripter.runScript("missing", {});
    scripter.runScript("assets/cutscene/a.lvs", {});
    scripter.runScript("scripts/assets/b", {});

    struct Expected {
        std::string path;
        bool found;
    };
    const std::vector<Expected> expected = {{"assets/scripts/start.lvs", true},
                                            {"assets/scripts/missing.lvs", false},
                                            {"assets/cutscene/a.lvs", false},
                                            {"assets/scripts/scripts/assets/b.lvs", false}};
    ASSERT_EQ(scripter.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(scripter.calls[i].path, expected[i].path);
        EXPECT_EQ(scripter.calls[i].found, expected[i].found);
    }
    EXPECT_EQ(scripter.calls[0].name, "start");
    EXPECT_TRUE(scripter.calls[0].thisObject == self);
    // Only the script that exists is mentioned (it is not run yet).
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("assets/scripts/start.lvs"), std::string::npos);

    platform::core::TraceLog::setOutput({});
    platform::display::AssetAccess::setInstance(nullptr);
}

}  // namespace
