#pragma once
// The modes of the in-game HUD, in index order: normal play, the HUD open with all its buttons,
// the inventory strip open, and no HUD at all (after the end of the game).

#include "platform/core/EnumInfo.hpp"

namespace gui {

enum class GuiMode { GInactive, GActive, GInventory, GHidden };

}  // namespace gui

PM_ENUM(gui::GuiMode)
