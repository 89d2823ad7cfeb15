#pragma once
// Several game graphics acting as one: the engine sees a single graphic, and the list passes
// drawing, updating and its owning entity on to its members, in order (later members draw over
// earlier ones). Positions add up (entity, list, member) and scroll factors multiply (list,
// member); the point and camera handed to the list are never changed.
//
// The list is active while at least one member is active, as of the last add, remove, removeAt
// or updateCheck. Its state record is the plain SizedGraphic record; members are not saved.

#include <memory>
#include <vector>

#include "game/render/SizedGraphic.hpp"

namespace render {

class ExtGraphiclist : public SizedGraphic {
    PM_CLASS(ExtGraphiclist)
public:
    using GraphicArray = std::vector<std::shared_ptr<SizedGraphic>>;

    explicit ExtGraphiclist(const GraphicArray& graphics = {});

    /// Adds a member at the end and returns it; null adds nothing.
    std::shared_ptr<SizedGraphic> add(std::shared_ptr<SizedGraphic> graphic);
    /// Removes every occurrence of the graphic and returns it.
    std::shared_ptr<SizedGraphic> remove(std::shared_ptr<SizedGraphic> graphic);
    /// Removes the member at index % count; a negative remainder names no member.
    void removeAt(int index = 0);
    void removeAll();

    void update() override;
    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;
    void updateEntity(platform::engine::EngineEntity* entity) override;
    void renderMasked(int layer, const platform::display::Point2D& point, const platform::display::Point2D& camera,
                      const platform::display::Rect& mask) override;
    /// The list becomes active exactly when a member is.
    virtual void updateCheck();

    const GraphicArray& get_graphics() const { return _graphics; }

    GraphicArray _graphics;
    int _count = 0;

protected:
    GraphicArray _temp;
    platform::display::Point2D _camera;

private:
    /// Draws every visible member; `masked` selects renderMasked with the mask.
    void renderMembers(int layer, const platform::display::Point2D& point, const platform::display::Point2D& camera,
                       const platform::display::Rect* mask);
};

}  // namespace render
