// The asset tools run as programs under a limit on the size of the files they write, as `ulimit
// -f` sets one: a write past it fails as an error naming the file, the file it was to replace
// stays as it was, and no cut or temporary file is left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ToolFolder.hpp"
#include "harness/ChildProgram.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/PngWriter.hpp"
#include "tools/fonts/FontSheetMaker.hpp"
#include "tools/sounds/SampleSounds.hpp"

using platform::core::FileAccess;

namespace {

/// Every file under the folder by its path inside the folder: a short text as it is, a longer
/// content by its size and hash.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string content = FileAccess::readText(entry.path().string());
        files[std::filesystem::relative(entry.path(), folder).string()] =
            content.size() <= 64 ? content
                                 : std::to_string(content.size()) + " bytes, hash " +
                                       std::to_string(std::hash<std::string>{}(content));
    }
    return files;
}

/// A picture of random opaque pixels, which no encoder can make much smaller than its pixels.
std::vector<std::uint8_t> noisePng(int side, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side));
    for (auto& pixel : pixels) pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    return platform::formats::PngWriter::encode(side, side, pixels);
}

struct LimitedTool {
    const char* name;
    /// Lays out what the tool reads in the world folder; gives the tool's arguments.
    std::function<std::vector<std::string>(const tools_test::ToolFolder& folder, const std::string& world)> prepare;
    /// The first file the tool writes, inside the world folder.
    std::string firstOutput;
};

}  // namespace

TEST(AssetToolLimit, AFailedWriteKeepsTheOldFileLeavesNothingCutAndFailsTheTool) {
    const std::size_t limit = 1024;
    const std::vector<LimitedTool> tools = {
        {"atlas_packer",
         [](const tools_test::ToolFolder& folder, const std::string& world) {
             for (unsigned i = 0; i < 3; ++i) {
                 const auto png = noisePng(40, i);
                 folder.write("world/assets/pictures/noise" + std::to_string(i) + ".png", std::string(png.begin(), png.end()));
             }
             return std::vector<std::string>{world};
         },
         "mobile/atlas0.png"},
        {"art_generator",
         [](const tools_test::ToolFolder& folder, const std::string& world) {
             folder.write("world/pictures.json", R"([{"path": "assets/bg.png", "picture": "preloaderBackground"}])");
             return std::vector<std::string>{world + "/pictures.json", world};
         },
         "assets/bg.png"},
        {"font_maker",
         [](const tools_test::ToolFolder&, const std::string& world) {
             return std::vector<std::string>{PM_OUTLINE_FONT_DIR, world};
         },
         tools::fonts::FontSheetMaker::sampleFonts(PM_OUTLINE_FONT_DIR).front().path + ".png"},
        {"sound_maker",
         [](const tools_test::ToolFolder&, const std::string& world) { return std::vector<std::string>{world}; },
         "assets/sfx/" + tools::sounds::SampleSounds::effects().front().name + ".wav"},
        {"manifest_writer",
         [](const tools_test::ToolFolder& folder, const std::string& world) {
             for (int i = 0; i < 100; ++i) folder.write("world/assets/texts/note" + std::to_string(i) + ".txt", "");
             return std::vector<std::string>{world};
         },
         "manifest"},
    };
    for (const LimitedTool& tool : tools) {
        SCOPED_TRACE(tool.name);
        tools_test::ToolFolder folder(std::string("limit_") + tool.name);
        const std::string world = folder.path() + "/world";
        const std::vector<std::string> args = tool.prepare(folder, world);
        folder.write("world/" + tool.firstOutput, "the good output of the last run");
        const auto before = filesUnder(world);

        harness::ChildProgram program(std::string(PM_TOOL_DIR) + "/" + tool.name, folder.path());
        program.limitFileSize(limit);
        const harness::ProgramRun run = program.run({}, args);
        EXPECT_EQ(run.exitCode, 1) << "a failed write is the tool's error, not the end of the program";
        EXPECT_EQ(run.err, std::string(tool.name) + ": Could not write file \"" + world + "/" + tool.firstOutput +
                               "\": writing: File too large\n");
        EXPECT_EQ(filesUnder(world), before) << "the old file as it was, no cut or temporary file";
    }
}

namespace {

/// A tool whose files are only right together, stopped by the file-size limit on the second file
/// of its set.
struct StoppedSet {
    const char* name;
    /// Lays out what the tool reads in the world folder; gives the tool's arguments.
    std::function<std::vector<std::string>(const tools_test::ToolFolder& folder, const std::string& world)> prepare;
    /// The files of an earlier run, inside the world folder.
    std::vector<std::string> oldSet;
    /// A limit that the set's first file keeps within and its second passes.
    std::size_t limit;
    std::string stopsOn;
};

}  // namespace

TEST(AssetToolLimit, ASetStoppedOnItsSecondFileKeepsEveryOldFileOfItOrLeavesNone) {
    const std::string firstFont = tools::fonts::FontSheetMaker::sampleFonts(PM_OUTLINE_FONT_DIR).front().path;
    const std::vector<StoppedSet> tools = {
        // A square picture on the first sheet (1.3 KB), a picture wider than a sheet on a second
        // sheet of its own (12 KB).
        {"atlas_packer",
         [](const tools_test::ToolFolder& folder, const std::string& world) {
             const auto square = noisePng(20, 1);
             folder.write("world/assets/pictures/square.png", std::string(square.begin(), square.end()));
             std::mt19937 random(2);
             std::vector<std::uint32_t> pixels(1030 * 4);
             for (auto& pixel : pixels) pixel = 0xFF000000u | (random() & 0xFFFFFFu);
             const auto wide = platform::formats::PngWriter::encode(1030, 4, pixels);
             folder.write("world/assets/pictures/wide.png", std::string(wide.begin(), wide.end()));
             return std::vector<std::string>{world};
         },
         // The last run made one sheet more than this one will.
         {"mobile/atlas0.png", "mobile/atlas1.png", "mobile/atlas2.png", "mobile/atlas.json"},
         4096,
         "mobile/atlas1.png"},
        // The first font's sheet (3 KB) and its description (29 KB).
        {"font_maker",
         [](const tools_test::ToolFolder&, const std::string& world) {
             return std::vector<std::string>{PM_OUTLINE_FONT_DIR, world};
         },
         {firstFont + ".png", firstFont + ".bfont"},
         8192,
         firstFont + ".bfont"},
    };
    for (const StoppedSet& tool : tools) {
        for (const bool earlierRun : {true, false}) {
            SCOPED_TRACE(std::string(tool.name) +
                         (earlierRun ? " over the set of an earlier run" : " on its first run"));
            tools_test::ToolFolder folder(std::string("set_") + tool.name);
            const std::string world = folder.path() + "/world";
            std::filesystem::create_directories(world);
            const std::vector<std::string> args = tool.prepare(folder, world);
            if (earlierRun)
                for (const std::string& file : tool.oldSet) folder.write("world/" + file, "the old " + file);
            const auto before = filesUnder(world);

            harness::ChildProgram program(std::string(PM_TOOL_DIR) + "/" + tool.name, folder.path());
            program.limitFileSize(tool.limit);
            const harness::ProgramRun run = program.run({}, args);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, std::string(tool.name) + ": Could not write file \"" + world + "/" + tool.stopsOn +
                                   "\": writing: File too large\n");
            EXPECT_EQ(filesUnder(world), before) << "every old file as it was, no new or temporary file";
        }
    }
}
