#pragma once
// An asset library in memory for the fuzz targets: the target puts the file under test (and any
// fixed companions) into `files`, installs it once, and calls the game's reader, which reads
// through AssetAccess as it does in the game.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/utils/ImageUtil.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/formats/PngWriter.hpp"

namespace fuzzing {

class FuzzAssets : public platform::display::AssetAccess {
public:
    FuzzAssets() : AssetAccess("/nonexistent-asset-root") {}
    std::map<std::string, std::string> files;
    bool exists(const std::string& path, const std::string& = "") const override { return files.contains(path); }

    /// The library installed as the game's one asset access, made on first use.
    static FuzzAssets& installed() {
        static const std::shared_ptr<FuzzAssets> assets = [] {
            auto a = std::make_shared<FuzzAssets>();
            platform::display::AssetAccess::setInstance(a);
            return a;
        }();
        return *assets;
    }

    /// The text of an atlas index whose pictures of these names (and the white picture) are 4 x 4
    /// pixels of one sheet.
    static std::string atlasIndex(const std::vector<std::string>& names) {
        std::string images = "{\"id\": \"" + std::string(utils::ImageUtil::WHITE_PICTURE) +
                             "\", \"frames\": [{\"x\": 0, \"y\": 0, \"w\": 4, \"h\": 4, \"atlas\": 0, \"delay\": 0}]}";
        for (const std::string& name : names)
            images += ", {\"id\": \"" + name +
                      "\", \"frames\": [{\"x\": 4, \"y\": 0, \"w\": 4, \"h\": 4, \"atlas\": 0, \"delay\": 0}]}";
        return "{\"sources\": [\"sheet.png\"], \"images\": [" + images + "]}";
    }

    /// Installs a sheet and an atlas index of these picture names and loads it.
    void installAtlas(const std::vector<std::string>& names) {
        platform::display::PixelImage sheet(8, 4);
        const std::vector<std::uint8_t> png = platform::formats::PngWriter::encode(8, 4, sheet.pixels());
        files["mobile/sheet.png"] = std::string(png.begin(), png.end());
        files[utils::ImageUtil::ATLAS_PATH] = atlasIndex(names);
        utils::ImageUtil::init();
    }

protected:
    bool readFile(const std::string& path, std::vector<std::uint8_t>& out) const override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
};

}  // namespace fuzzing
