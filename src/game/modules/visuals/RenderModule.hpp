#pragma once
// The component that holds an entity's pictures. Other components put their graphics into it under
// a graphic layer name ("main", "sprite", "icon", ...); it draws them all as one ExtGraphiclist
// installed as the entity's graphic, in the order they were added (later ones over earlier ones).
//
// Wrapped copy: when the list sticks out over the left or right edge of the logical screen, the
// list is drawn once more shifted by the screen width (256), so an entity passing through a room
// edge also shows on the opposite side. `mirror_h` allows it; `mirror_v` is only kept and saved.
//
// Room state: the base block, then
//   Int32 count of names; per name (in the order the names were first added): the name as an
//   aligned text, then the graphic's own state record (no class tag, no length);
//   Int32 mirror_h, Int32 mirror_v (1 or 0; only 1 reads back as true).
// Loading applies each record to the graphic now held under its name, so the entity must be built
// with the same layers. A record naming a layer the module does not hold cannot be passed over (it
// has no length): reading stops there, and the entity loader continues at the module's end offset.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/SizedGraphic.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/display/Point2D.hpp"

namespace modules::visuals {

class RenderModule : public Module {
    PM_CLASS(RenderModule)
public:
    using GraphicRef = std::shared_ptr<render::SizedGraphic>;

    /// Gets no update, gets render; the containers start empty.
    RenderModule();

    /// Installs `list` as the entity's graphic.
    void init() override;
    /// "draw_list_x" and "draw_list_y": the list's offset in whole pixels (a text without a number gives 0).
    void loadProperties(const PropertyTable& properties) override;
    /// Draws the wrapped copy when the list sticks out over a room edge.
    void render() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// Puts the graphic under the name (replacing what the name held) and appends it to `graphics`
    /// and `list`. A graphic already under another name, or added before, is appended again. A null
    /// graphic adds nothing.
    void add(const std::string& name, const GraphicRef& graphic);
    /// Takes the name's graphic out of `names`, its first occurrence out of `graphics` and every
    /// occurrence out of `list`; false (nothing changes) when the name is not held.
    bool remove(std::string_view name);
    /// The graphic under the name, or null.
    GraphicRef get(std::string_view name) const;
    /// The graphic under the name when it is of that class (or a subclass), else null.
    std::shared_ptr<render::ExtImage> getImage(std::string_view name) const;
    std::shared_ptr<render::ExtSprite> getSprite(std::string_view name) const;
    std::shared_ptr<render::ExtStamp> getStamp(std::string_view name) const;
    /// `_point` for scripts: a new object with its x and y.
    platform::core::Value get__point() const;

    /// The draw list: the entity's graphic once `init` ran.
    std::shared_ptr<render::ExtGraphiclist> list;
    /// Graphic layer name -> graphic, listed in the order the names were first added.
    std::shared_ptr<platform::core::TextKeyMap> names;
    /// Every graphic added, in the order added.
    std::vector<GraphicRef> graphics;
    /// Where the wrapped copy is drawn (rewritten every frame).
    platform::display::Point2D _point;
    /// The horizontal wrapped copy is allowed.
    bool mirror_h = true;
    /// Kept and saved; it draws nothing.
    bool mirror_v = false;
};

}  // namespace modules::visuals
