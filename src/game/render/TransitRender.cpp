/*
 * Captures a scene into pooled shadows and redraws them as one graphic during a room transition.
 * snap clears the previous shadows back into the pool, records visible game graphics in layer
 * order and sets the clip to the screen size. update steps the recorded graphics while visible,
 * and renderAtlas draws each one through renderMasked, clipped to this graphic's screen rectangle,
 * plus a shifted copy for wrapping tile layers.
 */
#include "game/render/TransitRender.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(render::TransitRender, "render.TransitRender", render::SizedGraphic) {
    using T = render::TransitRender;
    using platform::core::Arguments;
    using platform::core::Value;
    using platform::engine::EngineEntity;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.readonlyList("shadows", &T::shadows);
    c.method("snap", [](T& transit, const Arguments& a) -> Value {
        auto scene = a[0].as<platform::engine::EngineScene>();
        if (!scene) throw platform::core::Error("TransitRender.snap: a scene is expected");
        transit.snap(*scene, a[1].as<EngineEntity>().get(), a[2].as<EngineEntity>().get(),
                     a[3].as<EngineEntity>().get());
        return {};
    });
    c.staticMethod("renderOrder", [](const Arguments& a) -> Value {
        auto first = a[0].as<EngineEntity>();
        auto second = a[1].as<EngineEntity>();
        if (!first || !second) throw platform::core::Error("TransitRender.renderOrder: two entities are expected");
        return T::renderOrder(*first, *second);
    });
    c.method("update", &T::update);
}

namespace render {

using platform::display::Point2D;
using platform::engine::EngineEntity;
using platform::engine::EngineGlobals;

TransitRender::TransitRender() { active = true; }

int TransitRender::renderOrder(const EngineEntity& a, const EngineEntity& b) {
    // Higher layers sort first: a on layer 5 and b on layer 2 gives -1, so a comes before b.
    if (a.get_layer() < b.get_layer()) return 1;
    if (a.get_layer() == b.get_layer()) return 0;
    return -1;
}

void TransitRender::snap(const platform::engine::EngineScene& scene, EngineEntity* player, const EngineEntity* notice,
                         const EngineEntity* border) {
    // Hiding the player makes the loop below skip it; it is shown again at the end.
    if (player) player->visible = false;
    for (const auto& shadow : shadows) shadow->clear();
    shadows.clear();

    auto entities = scene.getAll();
    // stable_sort keeps the scene's order among entities on the same layer.
    std::stable_sort(entities.begin(), entities.end(),
                     [](const auto& a, const auto& b) { return renderOrder(*a, *b) < 0; });
    for (const auto& entity : entities) {
        if (!entity->visible) continue;
        const std::shared_ptr<platform::engine::EngineGraphic> graphic = entity->get_graphic();
        // Skips this graphic itself so the snapshot never contains the transition.
        if (!graphic || graphic.get() == this || !graphic->visible) continue;
        if (!std::dynamic_pointer_cast<SizedGraphic>(graphic)) continue;
        if (ShadowSprite::isKindOf(*entity, "Button") || ShadowSprite::isKindOf(*entity, "TextDisplay")) continue;
        if (entity.get() == notice) continue;
        auto shadow = ShadowSprite::get();
        shadow->fill(*entity);
        shadows.push_back(std::move(shadow));
        // The shadow shares the border's graphic, so fixing its scroll at 1 also applies when the
        // shadow is drawn.
        if (entity.get() == border) {
            graphic->scrollX = 1;
            graphic->scrollY = 1;
        }
    }

    clip = platform::display::Rect{0, 0, static_cast<double>(EngineGlobals::width),
                                   static_cast<double>(EngineGlobals::height)};
    if (player) player->visible = true;
    visible = true;
}

void TransitRender::update() {
    SizedGraphic::update();
    // There is nothing to step while hidden or fully transparent.
    if (!visible || alpha == 0) return;
    // By index, holding each graphic: an update may change what the parts hold.
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const std::shared_ptr<SizedGraphic> graphic = shadows[i]->sprite;
        if (graphic && graphic->active) graphic->update();
    }
}

void TransitRender::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    const Point2D& globalCamera = EngineGlobals::camera();
    // The clip follows this graphic on screen, rounded: x 10.4 with camera x 3 gives floor(7.9) =
    // 7.
    clip.x = std::floor(x - globalCamera.x + 0.5);
    clip.y = std::floor(y - globalCamera.y + 0.5);
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const std::shared_ptr<ShadowSprite> shadow = shadows[i];
        if (!shadow->sprite) continue;
        // Each part stands at the rounded sum of the draw point, this graphic's offset and the
        // recorded entity position.
        _point = Point2D{std::floor(point.x + x + shadow->x + 0.5), std::floor(point.y + y + shadow->y + 0.5)};
        _point2 = Point2D{std::floor(camera.x + 0.5), std::floor(camera.y + 0.5)};
        shadow->sprite->renderMasked(shadow->layer, _point, _point2, clip);
        if (shadow->mirroring) {
            _point2 = Point2D{std::floor(camera.x + 0.5), std::floor(camera.y + 0.5)};
            // The copy's camera is one screen width over, for example plus 320 on a 320-wide
            // screen when mirrorRight is set.
            _point2.x += shadow->mirrorRight ? EngineGlobals::width : -EngineGlobals::width;
            shadow->sprite->renderMasked(shadow->layer, _point, _point2, clip);
        }
    }
}

}  // namespace render
