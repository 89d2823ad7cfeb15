// The boot tables on arbitrary text, each read by its boot step. The first byte chooses the
// table: 0 tile configuration, 1 object configuration, 2 achievements, 3 hints, 4 diary list (its
// entries' pages are a fixed good page), 5 a diary page (of the list ["a"]), 6 artefacts, 7 the
// atlas index. The atlas holds the pictures "a", "a.png", "a_shadow.png", "b.png" and the map
// nodes. A core::Error (which names the file) is the expected answer to bad input; any other
// exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzAssets.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/Progress.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "platform/core/Error.hpp"

namespace {

const std::vector<std::string> PICTURES = {"a", "a.png", "a_shadow.png", "b.png", "assets/gui/map/node.png",
                                           "assets/gui/map/node_visited.png"};

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = [] () -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        a.installAtlas(PICTURES);
        a.files["assets/globalConfig.json"] = "{}";
        return a;
    }();
    return installed;
}

/// Lets go of every picture the tables hold, so that the atlas can be made again.
void releasePictures() {
    Boot::hints.clear();
    Boot::artefacts.clear();
    Progress::artefacts.clear();
    scenes::DiaryMenu::diary.clear();
    scenes::DiaryMenu::diaryNames.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzing::FuzzAssets& files = assets();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int table = data[0] % 8;
    try {
        switch (table) {
            case 0:
                files.files["assets/tileConfig.json"] = text;
                Constants::TILE_TYPES.clear();
                Boot::bootTiles();
                break;
            case 1:
                files.files["assets/objectConfig.json"] = text;
                Constants::OBJECT_DATA.clear();
                Boot::bootObjects();
                break;
            case 2:
                files.files["assets/achievements.json"] = text;
                Boot::bootGlobalConfig();
                break;
            case 3:
                files.files["assets/gui/hints/hints.json"] = text;
                Boot::bootHints();
                break;
            case 4:
                files.files["assets/diary.json"] = text;
                files.files["assets/diary/a.txt"] = "a\nb.png\nA page.\n\n\nAnother.";
                Boot::bootDiary();
                break;
            case 5:
                files.files["assets/diary.json"] = "[\"a\"]";
                files.files["assets/diary/a.txt"] = text;
                Boot::bootDiary();
                break;
            case 6:
                files.files["assets/artefacts.json"] = text;
                Progress::artefacts.clear();
                Boot::bootArtefacts();
                break;
            default:
                releasePictures();
                files.files[utils::ImageUtil::ATLAS_PATH] = text;
                utils::ImageUtil::init();
                break;
        }
    } catch (const platform::core::Error&) {
    }
    if (table == 7) {
        releasePictures();
        files.installAtlas(PICTURES);
    }
    return 0;
}
