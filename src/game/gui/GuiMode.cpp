/*
 * Registers GuiMode for scripts as gui.GuiMode, with names in enumerator order.
 */
#include "game/gui/GuiMode.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_ENUM(gui::GuiMode, "gui.GuiMode", "GInactive", "GActive", "GInventory", "GHidden")
