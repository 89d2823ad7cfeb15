#pragma once
// A room for the visual components: a small atlas index over a pattern sheet (every sheet pixel a
// distinct colour, see patternColor), the in-game scene with its grid, entities put into it,
// frames of fixed length, and the quads of a drawn frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace visualstest {

using EntityPtr = std::shared_ptr<objects::ModularEntity>;

class VisualsTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("sheet.png", 64, 32);
        putAtlas(atlas());
        utils::ImageUtil::init();
        scenetest::makeGameScene();
        scene = scenes::GameScene::i;
        scene->updateLists();
    }
    /// The atlas index over "sheet.png" (64 x 32); it is read before the scene is made.
    virtual std::string atlas() const {
        // "assets/anim.gif": four 8 x 8 frames of 100, 100, 100 and 200 ms.
        return R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/box.png", "frames": [{"x": 8, "y": 0, "w": 16, "h": 8, "atlas": 0}]},
            {"id": "assets/icon.png", "frames": [{"x": 24, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/anim.gif", "frames": [
                {"x": 0, "y": 8, "w": 8, "h": 8, "atlas": 0, "delay": 100},
                {"x": 8, "y": 8, "w": 8, "h": 8, "atlas": 0, "delay": 100},
                {"x": 16, "y": 8, "w": 8, "h": 8, "atlas": 0, "delay": 100},
                {"x": 24, "y": 8, "w": 8, "h": 8, "atlas": 0, "delay": 200}]},
            {"id": "assets/still.gif", "frames": [{"x": 32, "y": 8, "w": 6, "h": 6, "atlas": 0, "delay": 50}]}]})";
    }
    void TearDown() override {
        scene->removeAll();
        scene->updateLists();
        scene->map->clear();
        scenetest::dropGameScene();
        GraphicsTest::TearDown();
    }

    EntityPtr makeEntity(double x = 0, double y = 0) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->set_x(x);
        e->set_y(y);
        return e;
    }
    void enter(const EntityPtr& e) {
        scene->add(e);
        scene->updateLists();
    }
    bool inScene(const EntityPtr& e) const { return e->get_scene() == scene.get(); }
    /// One engine frame of `dt` seconds: lists, entities (tweens first), graphics, lists.
    void frame(double dt) {
        platform::engine::EngineGlobals::elapsed = dt;
        scene->updateLists();
        scene->update();
        scene->updateLists();
    }
    /// Frames of `dt` seconds until `seconds` have passed (rounded to whole frames).
    void advance(double seconds, double dt) {
        const int n = static_cast<int>(std::floor(seconds / dt + 0.5));
        for (int i = 0; i < n; ++i) frame(dt);
    }
    /// The quads of one drawn frame of the scene.
    std::vector<platform::engine::DrawQuad> drawScene() {
        platform::engine::DrawList::current().clear();
        scene->render();
        return takeQuads();
    }
    /// The x positions (window pixels) of the quads of one drawn frame, in drawing order.
    std::vector<float> drawnX() {
        std::vector<float> xs;
        for (const auto& q : drawScene()) xs.push_back(q.tx);
        return xs;
    }

    /// Calls a member by name, as level scripts do.
    static platform::core::Value callByName(const platform::core::Value& target, std::string_view name,
                                            std::vector<platform::core::Value> args = {}) {
        return platform::core::FieldAccess::call(target, name, args);
    }

    std::shared_ptr<scenes::GameScene> scene;
};

}  // namespace visualstest
