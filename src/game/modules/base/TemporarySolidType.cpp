/*
 * Puts one temporary type name on and off a tile of the in-game scene's map, guarded by applied so
 * that each put-on is matched by at most one take-off, and reads and writes its record as a text
 * followed by two integers.
 */
#include "game/modules/base/TemporarySolidType.hpp"

#include "game/Util.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(modules::base::TemporarySolidType, "modules.base.TemporarySolidType", platform::core::Object) {
    using T = modules::base::TemporarySolidType;
    c.constructor([](const platform::core::Arguments& a) {
        // Script construction: the name is required, x and y default to 0.
        return std::make_shared<T>(a.get<std::string>(0), a.get<int>(1, 0), a.get<int>(2, 0));
    });
    c.field("type", &T::type);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("applied", &T::applied);
    c.method("solidify", &T::solidify);
    c.method("desolidify", &T::desolidify);
}

namespace modules::base {

namespace {

/// The tile of (x, y) on the in-game scene's grid; null without a scene.
objects::Tile* sceneTile(int x, int y) {
    const auto& scene = scenes::GameScene::i;
    if (!scene || !scene->map) return nullptr;
    return &scene->map->tile(x, y);
}

}  // namespace

void TemporarySolidType::solidify() {
    if (applied) return;
    objects::Tile* tile = sceneTile(x, y);
    // Without a scene or map nothing happens and applied stays false, so a later solidify can
    // still put the name on.
    if (!tile) return;
    tile->addType(type);
    applied = true;
}

void TemporarySolidType::desolidify() {
    if (!applied) return;
    // applied is cleared even when no tile is found, so the name is never taken off twice.
    if (objects::Tile* tile = sceneTile(x, y)) tile->removeType(type);
    applied = false;
}

void TemporarySolidType::save(platform::core::ByteBuffer& stream) const {
    Util::writeAlignedUTF(stream, type);
    stream.writeInt(x);
    stream.writeInt(y);
}

void TemporarySolidType::load(platform::core::ByteBuffer& stream) {
    std::string readType = Util::readAlignedUTF(stream);
    const int readX = stream.readInt();
    const int readY = stream.readInt();
    // All three values are read into locals before any field changes, so a read that throws part
    // way leaves the object as it was.
    type = std::move(readType);
    x = readX;
    y = readY;
}

}  // namespace modules::base
