/*
 * Exposes the list to scripts and keeps its members in _graphics, with _count tracking every add
 * and every removed occurrence. add, remove and removeAt keep the list's active flag in step with
 * its members, while update, rendering and updateEntity walk the members in order and pass each
 * call on. Removal rebuilds the vector in _temp and swaps it in, so after a remove _temp holds the
 * previous list until the next remove or removeAll clears it.
 */
#include "game/render/ExtGraphiclist.hpp"

#include <algorithm>

PM_REGISTER_CLASS(render::ExtGraphiclist, "render.ExtGraphiclist", render::SizedGraphic) {
    using T = render::ExtGraphiclist;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<T::GraphicArray>(0));
    });
    c.property("_graphics", &T::get_graphics);
    c.readonlyField("_count", &T::_count);
    c.method("add", [](T& list, const Arguments& a) -> Value { return list.add(a[0].as<render::SizedGraphic>()); });
    c.method("remove", [](T& list, const Arguments& a) -> Value { return list.remove(a[0].as<render::SizedGraphic>()); });
    c.method("removeAt", [](T& list, const Arguments& a) -> Value {
        // A missing index defaults to 0, the first member.
        list.removeAt(a.get<int>(0, 0));
        return {};
    });
    c.method("removeAll", &T::removeAll);
    c.method("updateCheck", &T::updateCheck);
}

namespace render {

using platform::display::Point2D;
using platform::display::Rect;

ExtGraphiclist::ExtGraphiclist(const GraphicArray& graphics) {
    // Going through add skips null elements and hands each member the list's current entity.
    for (const auto& graphic : graphics) add(graphic);
}

std::shared_ptr<SizedGraphic> ExtGraphiclist::add(std::shared_ptr<SizedGraphic> graphic) {
    if (!graphic) return nullptr;
    graphic->updateEntity(_entity);
    _graphics.push_back(graphic);
    ++_count;
    // Adding can only switch active on: an inactive member never clears it. Duplicates are kept,
    // and each one is counted.
    if (!active) active = graphic->active;
    return graphic;
}

std::shared_ptr<SizedGraphic> ExtGraphiclist::remove(std::shared_ptr<SizedGraphic> graphic) {
    // A graphic that is not in the list is returned with nothing changed and no updateCheck.
    if (std::find(_graphics.begin(), _graphics.end(), graphic) == _graphics.end()) return graphic;
    _temp.clear();
    clearEntity(*graphic);
    // Every occurrence is dropped and counted, so a graphic added twice leaves with _count down by
    // two.
    for (const auto& member : _graphics) {
        if (member == graphic) {
            --_count;
        } else {
            _temp.push_back(member);
        }
    }
    std::swap(_graphics, _temp);
    updateCheck();
    return graphic;
}

void ExtGraphiclist::removeAt(int index) {
    if (_graphics.empty()) return;
    // C++ keeps the dividend's sign. With 3 members, index 5 removes member 2 and index -3 removes
    // member 0, while index -1 gives remainder -1 and removes nothing.
    const int remainder = index % static_cast<int>(_graphics.size());
    if (remainder >= 0) remove(_graphics[static_cast<std::size_t>(remainder)]);
    // This runs even when nothing was removed, recomputing active from the members.
    updateCheck();
}

void ExtGraphiclist::removeAll() {
    _graphics.clear();
    _temp.clear();
    _count = 0;
    active = false;
}

void ExtGraphiclist::update() {
    SizedGraphic::update();
    // By index, holding each member: an update may change the list.
    for (std::size_t i = 0; i < _graphics.size(); ++i) {
        const std::shared_ptr<SizedGraphic> member = _graphics[i];
        if (member->active) member->update();
    }
}

void ExtGraphiclist::renderMembers(int layer, const Point2D& point, const Point2D& camera, const Rect* mask) {
    const double px = point.x + x;
    const double py = point.y + y;
    const double cx = camera.x * scrollX;
    const double cy = camera.y * scrollY;
    for (std::size_t i = 0; i < _graphics.size(); ++i) {
        const std::shared_ptr<SizedGraphic> member = _graphics[i];
        if (!member->visible) continue;
        // Relative members get the caller's point plus the list's x, y. Others get (0, 0), so
        // neither offset reaches them, although the camera still carries the list's scroll
        // factors.
        _point = member->relative ? Point2D{px, py} : Point2D{};
        _camera = Point2D{cx, cy};
        if (mask) {
            member->renderMasked(layer, _point, _camera, *mask);
        } else {
            member->renderAtlas(layer, _point, _camera);
        }
    }
}

void ExtGraphiclist::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    renderMembers(layer, point, camera, nullptr);
}

void ExtGraphiclist::renderMasked(int layer, const Point2D& point, const Point2D& camera, const Rect& mask) {
    renderMembers(layer, point, camera, &mask);
}

void ExtGraphiclist::updateEntity(platform::engine::EngineEntity* entity) {
    SizedGraphic::updateEntity(entity);
    for (const auto& member : _graphics) member->updateEntity(entity);
}

void ExtGraphiclist::updateCheck() {
    // An empty list therefore becomes inactive.
    active = std::any_of(_graphics.begin(), _graphics.end(),
                         [](const std::shared_ptr<SizedGraphic>& member) { return member->active; });
}

}  // namespace render
