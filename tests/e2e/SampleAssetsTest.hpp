#pragma once
// A test on the sample world's built asset folder: the folder is the working directory while the
// test runs (the asset library reads "manifest" from it) and the source of the asset library, on
// fresh engine statics; after the test the atlas index, the engine statics and the library are
// reset and the working directory is put back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/DefaultAssetLibrary.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

class SampleAssetsTest : public ::testing::Test {
protected:
    /// Call first in SetUp, inside ASSERT_NO_FATAL_FAILURE: it fails when the folder is not built.
    void openSampleAssets() {
        previousDirectory_ = std::filesystem::current_path();
        const std::filesystem::path folder = PM_ASSET_DIR;
        ASSERT_TRUE(std::filesystem::exists(folder / "manifest")) << "the asset folder is not built: " << folder;
        std::filesystem::current_path(folder);
        library_ = std::make_shared<DefaultAssetLibrary>(folder.string(), false);
        platform::display::AssetAccess::setInstance(library_);
        platform::engine::EngineGlobals::reset();
    }

    void TearDown() override {
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::EngineGlobals::reset();
        platform::display::AssetAccess::setInstance(nullptr);
        if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_);
    }

    std::shared_ptr<DefaultAssetLibrary> library_;

private:
    std::filesystem::path previousDirectory_;
};
