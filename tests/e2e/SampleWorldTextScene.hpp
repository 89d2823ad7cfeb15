#pragma once
// A headless host over the built sample world for scenes that use the text services: on top of
// the asset folder, every static the boot steps "Graphics" and "Fonts" fill (fonts, text hooks,
// locale, case tables) is reset after the test.

#include <gtest/gtest.h>

#include <memory>

#include "SampleAssetsTest.hpp"
#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/TextSetup.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

class SampleWorldTextScene : public SampleAssetsTest {
protected:
    /// Opens the sample world and a headless window of the given size, on a black screen.
    void open(int windowWidth, int windowHeight) {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        engine_ = std::make_shared<platform::engine::EngineCore>();
        platform::engine::EngineGlobals::screen().color = 0x000000;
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
        SampleAssetsTest::TearDown();
    }

    std::shared_ptr<platform::engine::EngineCore> engine_;
    std::unique_ptr<harness::HeadlessHost> host_;
};
