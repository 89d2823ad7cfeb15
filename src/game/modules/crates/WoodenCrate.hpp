#pragma once
// The wooden crate: pushed by the walking hero and pulled by the hook (pusher kinds 1 and 2);
// rockets and lasers destroy it (they recognise it by this class). Type name "crate_wood".

#include "game/modules/crates/CrateBase.hpp"

namespace modules::crates {

class WoodenCrate : public CrateBase {
    PM_CLASS(WoodenCrate)
public:
    WoodenCrate() = default;

    /// The crate's base, its picture "img", its pusher kinds and its type name.
    void init() override;
};

}  // namespace modules::crates
