// The hero's animation collection files on arbitrary text, read as the hero reads its looks: the
// first zero byte splits the input into the plain look ("assets/player/animation.json") and the
// look with the hook ("assets/player/animation.hook.json", which may share the plain one). Each look
// is read into its collection; the hero's frame listeners are hung on; then every animation of
// every look is played for a while, with switches of look on the way. Every picture the sample's
// hero names is in the atlas with sixteen frames. A core::Error naming a file is the expected
// answer to bad input; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "FuzzAssets.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace {

const std::vector<std::pair<std::string, std::string>> LOOKS = {
    {"none", "assets/player/animation.json"}, {"hook", "assets/player/animation.hook.json"}};

std::string sourceFile(const std::string& relative) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / relative;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// An atlas index in which each picture has sixteen frames of 4 x 4 pixels, 50 ms each.
std::string atlasIndex(const std::set<std::string>& names) {
    std::string frames;
    for (int i = 0; i < 16; ++i)
        frames += std::string(i ? ", " : "") + "{\"x\": 4, \"y\": 0, \"w\": 4, \"h\": 4, \"atlas\": 0, \"delay\": 50}";
    std::string images = "{\"id\": \"" + std::string(utils::ImageUtil::WHITE_PICTURE) +
                         "\", \"frames\": [{\"x\": 0, \"y\": 0, \"w\": 4, \"h\": 4, \"atlas\": 0, \"delay\": 0}]}";
    for (const std::string& name : names) images += ", {\"id\": \"" + name + "\", \"frames\": [" + frames + "]}";
    return "{\"sources\": [\"sheet.png\"], \"images\": [" + images + "]}";
}

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = []() -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        // The pictures the sample's hero names.
        std::set<std::string> names = {"a", "b"};
        const std::regex sprite("sprite: *\"([^\"]+)\"");
        for (const char* file : {"animation.json", "animation.hook.json", "animation.rocket.json"}) {
            const std::string text = sourceFile(std::string("../sample/assets/player/") + file);
            for (std::sregex_iterator m(text.begin(), text.end(), sprite), end; m != end; ++m) names.insert((*m)[1]);
        }
        a.installAtlas({});
        a.files[utils::ImageUtil::ATLAS_PATH] = atlasIndex(names);
        utils::ImageUtil::init();
        return a;
    }();
    return installed;
}

/// Whether an error names the collection file it comes from (a look's, or one it shares).
bool namesALook(const std::string& text) {
    if (text.find("Animation collection \"") != std::string::npos) return true;
    for (const auto& [name, path] : LOOKS)
        if (text.find(path) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzAssets& files = assets();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    files.files[LOOKS[0].second] = input.substr(0, split);
    files.files[LOOKS[1].second] = split == std::string::npos ? std::string() : input.substr(split + 1);

    auto anim = std::make_shared<render::ComplexAnimation>();
    for (const auto& [name, path] : LOOKS) {
        try {
            anim->addCollection(path, name);
        } catch (const platform::core::Error& e) {
            if (!namesALook(e.text())) {  // the error names the file it comes from
                std::fprintf(stderr, "%s\n", e.what());
                std::abort();
            }
        }
    }
    // The hero's listeners, on frames that a damaged file may lack.
    int heard = 0;
    for (const auto& [animation, frame] : std::vector<std::pair<std::string, int>>{{"climbing", 5}, {"jump", 3}, {"fire_1", 12}}) {
        try {
            anim->addOnFrameStart(animation, frame, platform::core::Callback<>([&heard] { ++heard; }));
            anim->addOnFrameEnd(animation, frame, platform::core::Callback<>([&heard] { ++heard; }));
        } catch (const platform::core::Error&) {
        }
    }
    anim->addOnLoopEnd("idle", platform::core::Callback<>([&heard] { ++heard; }));

    platform::engine::EngineGlobals::elapsed = 1.0 / 30;
    for (const auto& [look, path] : LOOKS) {
        anim->setCollection(look);
        const auto collection = anim->collections->get(look).as<render::ComplexAnimation::Collection>();
        if (!collection) continue;
        for (const auto& [name, entry] : collection->entries()) {
            anim->play(name, true);
            for (int frame = 0; frame < 20; ++frame) anim->update();
            anim->setCollection(look == "none" ? "hook" : "none");
            anim->update();
            anim->setCollection(look);
        }
    }
    return 0;
}
