#pragma once
// A headless host over the built sample world for scenes that use the text services: the asset
// folder is the working directory while the test runs, and every static the boot steps
// "Graphics" and "Fonts" fill (atlas index, fonts, text hooks, locale, case tables) is reset after.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/TextSetup.hpp"
#include "game/utils/ImageUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

class SampleWorldTextScene : public ::testing::Test {
protected:
    /// Opens the sample world and a headless window of the given size, on a black screen.
    void open(int windowWidth, int windowHeight) {
        namespace fs = std::filesystem;
        using platform::engine::EngineGlobals;
        previousDirectory_ = fs::current_path();
        const fs::path folder = PM_ASSET_DIR;
        ASSERT_TRUE(fs::exists(folder / "manifest")) << "the asset folder is not built: " << folder;
        fs::current_path(folder);
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(folder.string(), false));
        EngineGlobals::reset();
        engine_ = std::make_shared<platform::engine::EngineCore>();
        EngineGlobals::screen().color = 0x000000;
        host_ = std::make_unique<harness::HeadlessHost>(engine_, windowWidth, windowHeight);
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
    }

    void TearDown() override {
        using render::BlitText;
        if (engine_) engine_->set_scene(nullptr);
        host_.reset();
        BlitText::fonts.clear();
        BlitText::fallbackFont.clear();
        BlitText::white = nullptr;
        BlitText::lowerToUpper = nullptr;
        BlitText::upperToLower = nullptr;
        BlitText::fallbackGlyph = nullptr;
        BlitText::fallbackInit = nullptr;
        BlitText::localeLookup = nullptr;
        BlitText::localeName = nullptr;
        BlitText::localeListen = nullptr;
        render::TextSetup::cairoFont = nullptr;
        UnicodeTools::upperToLower = nullptr;
        UnicodeTools::lowerToUpper = nullptr;
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::EngineGlobals::reset();
        platform::display::AssetAccess::setInstance(nullptr);
        if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_);
    }

    std::filesystem::path previousDirectory_;
    std::shared_ptr<platform::engine::EngineCore> engine_;
    std::unique_ptr<harness::HeadlessHost> host_;
};
