#pragma once
// The iron crate: moved only by rocket blasts (pusher kind 4); it sounds "iron_fall" at the end
// of every fall. Type name "crate_iron".

#include "game/modules/crates/CrateBase.hpp"

namespace modules::crates {

class IronCrate : public CrateBase {
    PM_CLASS(IronCrate)
public:
    IronCrate() = default;

    /// The crate's base, its picture "img", its type name, its pusher kind and the fall sound.
    void init() override;
    /// The end of a fall: the sound "iron_fall".
    void onFallEnd();
};

}  // namespace modules::crates
