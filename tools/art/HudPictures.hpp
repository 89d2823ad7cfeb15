#pragma once
// The sample world's pictures of the in-game HUD, the conversation box and the title menu: the
// six HUD buttons, the superbutton, the inventory strip and the notice banner; the box with its
// marks, answer buttons and skip bar, two portraits; the title menu's backdrop, logo and
// selection arrow, and the new-game popup with its two buttons.

#include <string>
#include <utility>
#include <vector>

#include "tools/art/GuiPictures.hpp"

namespace tools::art {

/// Every HUD, conversation and title-menu drawing with its name.
std::vector<std::pair<std::string, GuiDrawing>> hudDrawings();

}  // namespace tools::art
