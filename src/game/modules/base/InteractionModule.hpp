#pragma once
// The hook through which the hero uses an object. The object's own components listen to the three
// events and cancel one to say that the use did not take place. `usable` and `altUsable` say which
// uses the object offers; the component itself checks neither.
//
// Room state: the base block, then a block of usable and altUsable.

#include <cstdint>

#include "game/modules/Module.hpp"
#include "platform/core/TypedEvent.hpp"

namespace modules::base {

class InteractionModule : public Module {
    PM_CLASS(InteractionModule)
public:
    static constexpr std::int32_t usableKey = platform::core::FieldKey::of("usable", "Bool");
    static constexpr std::int32_t altUsableKey = platform::core::FieldKey::of("altUsable", "Bool");

    InteractionModule() { active = false; }

    /// Raises onUse, then onAnyUse(false); true unless a listener cancelled either.
    bool use();
    /// Raises onAltUse, then onAnyUse(true); true unless a listener cancelled either.
    bool altUse();
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    platform::core::TypedEvent<> onUse;
    platform::core::TypedEvent<> onAltUse;
    /// Either use: false for the ordinary use, true for the alternative one.
    platform::core::TypedEvent<bool> onAnyUse;
    bool usable = false;
    bool altUsable = false;
};

}  // namespace modules::base
