#pragma once
// A gravity pad: sets the gravity direction of whatever object with gravity comes into its cell
// (the hero and crates alike) to the pad's `changeTo` (true reversed), and sounds
// "gravity_reverse" when that changes it. Saves only the base blocks.

#include <memory>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class Inversor : public Module {
    PM_CLASS(Inversor)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    explicit Inversor(bool changeTo = true);

    void init() override;
    /// Another entity came into the pad's cell.
    void onContact(const EntityRef& other);

    /// The gravity the pad gives: true reversed, false normal.
    bool changeTo = true;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
};

}  // namespace modules::interactive
