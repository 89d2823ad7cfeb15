/*
 * Registers Align for scripts with its three value names in declaration order.
 */
#include "game/render/Align.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_ENUM(render::Align, "render.Align", "Left", "Right", "Center")
