/*
 * Registers GateState's four values with the script runtime by name, in declaration order.
 */
#include "game/modules/interactive/GateState.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_ENUM(modules::interactive::GateState, "modules.interactive.GateState", "Shown", "Showing", "Hiding",
                 "Hidden")
