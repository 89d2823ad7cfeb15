#pragma once
// Motions run by hand: an entity owns the tweens, and each step sets the frame time and updates
// them; a sized graphic is there for a tween to move or fade. The engine statics are fresh before
// and after each test.

#include <gtest/gtest.h>

#include <memory>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace tweentest {

class TweenOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::engine::EngineGlobals::reset(); }
    void TearDown() override { platform::engine::EngineGlobals::reset(); }

    /// One step of the owner's tweens after `seconds`.
    void step(double seconds) {
        platform::engine::EngineGlobals::elapsed = seconds;
        owner->updateTweens();
    }

    std::shared_ptr<platform::engine::EngineEntity> owner = std::make_shared<platform::engine::EngineEntity>();
    std::shared_ptr<render::SizedGraphic> target = std::make_shared<render::SizedGraphic>();
};

}  // namespace tweentest
