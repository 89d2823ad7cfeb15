// The grid physics of a busy room: one frame update of 200 entities that walk, fall and wrap
// round the room, and saving and loading the entity state records of such a room.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/TextureRegion.hpp"

using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::MoveableModule;
using modules::base::SolidModule;
using objects::ModularEntity;
using platform::core::ByteBuffer;
using platform::engine::EngineGlobals;
using scenes::GameScene;

namespace {

constexpr int ENTITIES = 200;

/// A room with ground along the bottom row, two holes in it and a ledge over each hole, and 200
/// walkers in it. A walker steps one cell along its row whenever it comes to rest, so walkers keep
/// walking along the bottom, falling through a hole and round the room onto a ledge, walking off
/// the ledge and falling back to the bottom.
class BusyRoom {
public:
    BusyRoom() {
        EngineGlobals::reset();
        // The scene stretches the atlas's white pixel and looks its pictures up in an asset
        // folder: give it one white pixel and an empty folder.
        auto white = std::make_shared<platform::display::PixelImage>(1, 1, true, 0xFFFFFFFFu);
        utils::ImageUtil::whiteReg = std::make_shared<platform::engine::TextureRegion>(
            std::make_shared<platform::engine::AtlasTexture>(white), platform::display::Rect{0, 0, 1, 1});
        platform::display::AssetAccess::setInstance(
            std::make_shared<platform::display::AssetAccess>("/nonexistent-asset-root"));
        scene = GameScene::create();
        scene->updateLists();
        for (int x = 0; x < 16; ++x)
            if (x != 3 && x != 11) scene->map->addTileType(x, 9, "ground");
        for (int x : {2, 3, 4, 10, 11, 12}) scene->map->addTileType(x, 4, "ground");

        for (int i = 0; i < ENTITIES; ++i) {
            auto e = std::make_shared<ModularEntity>();
            e->guid = i;
            e->request<SolidModule>()->types() = {"ladder"};  // passable: walkers do not block each other
            auto gravity = e->request<GravityModule>();
            auto movement = e->getFast<MoveableModule>();
            const int direction = i % 2 == 0 ? 1 : -1;
            MoveableModule* m = movement.get();
            movement->onPostMovementComplete.add([m, direction] {
                if (!m->moving) m->move(m->grid->rawGridX + direction, m->grid->rawGridY);
            });
            e->getFast<GridModule>()->setPos(i % 16, (i / 16) % 8);
            scene->add(e);
            entities.push_back(e);
        }
        scene->updateLists();
        for (const auto& e : entities) {
            e->getFast<GravityModule>()->checkFalling();
            auto m = e->getFast<MoveableModule>();
            if (!m->moving) m->move(m->grid->rawGridX + 1, m->grid->rawGridY);
        }
    }
    ~BusyRoom() {
        scene->removeAll();
        scene->updateLists();
        scene->map->clear();
        GameScene::i.reset();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
        EngineGlobals::reset();
    }

    void frame() {
        EngineGlobals::elapsed = 1.0 / 60;
        scene->updateLists();
        scene->update();
    }

    std::shared_ptr<GameScene> scene;
    std::vector<std::shared_ptr<ModularEntity>> entities;
};

void BM_FrameUpdate(benchmark::State& state) {
    BusyRoom room;
    for (int i = 0; i < 120; ++i) room.frame();  // into the steady state
    for (auto _ : state) room.frame();
    state.SetItemsProcessed(state.iterations() * ENTITIES);
    int moving = 0;
    int falling = 0;
    for (const auto& e : room.entities) {
        moving += e->getFast<MoveableModule>()->moving ? 1 : 0;
        falling += e->getFast<GravityModule>()->falling ? 1 : 0;
    }
    state.counters["moving_at_end"] = moving;
    state.counters["falling_at_end"] = falling;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_SaveRoom(benchmark::State& state) {
    BusyRoom room;
    for (int i = 0; i < 30; ++i) room.frame();  // some motions under way
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteBuffer snapshot;
        for (const auto& e : room.entities) e->save(snapshot);
        bytes = snapshot.length();
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRoom)->Unit(benchmark::kMicrosecond);

/// Reads every entity's state record back, then lets the room take up the restored cells
/// (postload), as a room load does.
void BM_LoadRoom(benchmark::State& state) {
    BusyRoom room;
    for (int i = 0; i < 30; ++i) room.frame();
    ByteBuffer snapshot;
    std::vector<std::size_t> starts;
    for (const auto& e : room.entities) {
        starts.push_back(snapshot.length());
        e->save(snapshot);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < room.entities.size(); ++i) {
            snapshot.setPosition(starts[i]);
            room.entities[i]->load(snapshot);
        }
        for (const auto& e : room.entities) e->postload();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * snapshot.length()));
    state.counters["record_bytes"] = static_cast<double>(snapshot.length());
}
BENCHMARK(BM_LoadRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
