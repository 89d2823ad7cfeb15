#pragma once
// A small world for the grid-physics tests: the in-game scene with its room grid, entities made
// and put into it, engine time advanced in fixed steps, and a trace of events as texts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//modules/base/GridModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace worldtest {

using EntityPtr = std::shared_ptr<objects::ModularEntity>;

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::engine::EngineGlobals::reset();
        scenetest::makeGameScene();
        scene = scenes::GameScene::i;
        scene->updateLists();
        map = scene->map;
    }
    void TearDown() override {
        scene->removeAll();
        scene->updateLists();
        map->clear();
        scenetest::dropGameScene();
        platform::engine::EngineGlobals::reset();
    }

    EntityPtr makeEntity() { return std::make_shared<objects::ModularEntity>(); }
    void enter(const EntityPtr& e) {
        scene->add(e);
        scene->updateLists();
    }
    void leave(const EntityPtr& e) {
        scene->remove(e);
        scene->updateLists();
    }
    /// One engine frame of `dt` seconds.
    void frame(double dt) {
        platform::engine::EngineGlobals::elapsed = dt;
        scene->updateLists();
        scene->update();
        scene->updateLists();
    }
    /// Frames of `dt` seconds until `seconds` have passed (rounded to whole frames).
    void advance(double seconds, double dt = 0.01) {
        const int n = static_cast<int>(std::floor(seconds / dt + 0.5));
        for (int i = 0; i < n; ++i) frame(dt);
    }

    objects::Tile& tile(int x, int y) { return map->tile(x, y); }
    /// The count of a type name on the tile of (x, y): 0 when absent.
    int count(int x, int y, const std::string& type) {
        auto it = tile(x, y).types.find(type);
        return it == tile(x, y).types.end() ? 0 : it->second;
    }
    bool listedOn(const EntityPtr& e, int x, int y) {
        for (const auto& o : tile(x, y).objects)
            if (o == e) return true;
        return false;
    }

    /// Records the grid's cell-change events as "change ox,oy>x,y", "exit x,y", "enter x,y".
    void traceGrid(modules::base::GridModule& grid, const std::string& prefix = "") {
        grid.onGridPosChange.add([this, prefix](int ox, int oy, int x, int y) {
            trace.push_back(prefix + "change " + cell(ox, oy) + ">" + cell(x, y));
        });
        grid.onGridPosExit.add([this, prefix](int x, int y) { trace.push_back(prefix + "exit " + cell(x, y)); });
        grid.onGridPosEnter.add([this, prefix](int x, int y) { trace.push_back(prefix + "enter " + cell(x, y)); });
    }
    static std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::shared_ptr<scenes::GameScene> scene;
    std::shared_ptr<objects::GameMap> map;
    std::vector<std::string> trace;
};

}  // namespace worldtest
