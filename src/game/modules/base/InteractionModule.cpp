/*
 * Raises the use events and stores the two use flags as a keyed field block. use and altUse each
 * raise their own event and then onAnyUse with the kind of use, and succeed only when neither was
 * cancelled. load reads the block to its end, skips keys it does not know, and assigns only the
 * flags it found.
 */
#include "game/modules/base/InteractionModule.hpp"

#include <optional>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"

using platform::core::ByteBuffer;

PM_REGISTER_CLASS(modules::base::InteractionModule, "modules.base.InteractionModule", modules::Module) {
    using T = modules::base::InteractionModule;
    c.field("usable", &T::usable);
    c.field("altUsable", &T::altUsable);
    c.event("onUse", &T::onUse);
    c.event("onAltUse", &T::onAltUse);
    c.event("onAnyUse", &T::onAnyUse);
    c.method("use", &T::use);
    c.method("altUse", &T::altUse);
}

namespace modules::base {

bool InteractionModule::use() {
    onUse.dispatch();
    // The state is taken before onAnyUse runs, and onAnyUse is raised even when onUse was
    // cancelled, so listeners of either use always hear of it.
    const bool refused = onUse.cancelled();
    onAnyUse.dispatch(false);
    return !refused && !onAnyUse.cancelled();
}

bool InteractionModule::altUse() {
    onAltUse.dispatch();
    const bool refused = onAltUse.cancelled();
    onAnyUse.dispatch(true);
    return !refused && !onAnyUse.cancelled();
}

void InteractionModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeBool(usableKey, usable);
    block.writeBool(altUsableKey, altUsable);
}

void InteractionModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::optional<bool> readUsable;
    std::optional<bool> readAltUsable;
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case usableKey: readUsable = block.readBool(); break;
            case altUsableKey: readAltUsable = block.readBool(); break;
            default: block.skip();
        }
    }
    // A flag absent from the block keeps its current value.
    if (readUsable) usable = *readUsable;
    if (readAltUsable) altUsable = *readAltUsable;
}

}  // namespace modules::base
