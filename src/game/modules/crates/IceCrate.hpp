#pragma once
// The ice crate: moved by all three pushers (kinds 1, 2 and 4); its picture follows its gravity:
// "down" under normal gravity, "up" under reversed gravity. Until its gravity first changes both
// layers show, "down" on top. Type name "crate_ice".

#include <memory>

#include "game/modules/crates/CrateBase.hpp"

namespace render {
class ExtStamp;
}

namespace modules::crates {

class IceCrate : public CrateBase {
    PM_CLASS(IceCrate)
public:
    IceCrate() = default;

    /// The crate's base, its pusher kinds, its two pictures, its type name and the gravity listener.
    void init() override;
    /// Shows "up" for reversed gravity, else "down".
    void updateGraphic(bool reversed);

    std::shared_ptr<render::ExtStamp> up;
    std::shared_ptr<render::ExtStamp> down;
};

}  // namespace modules::crates
