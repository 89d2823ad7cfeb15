#pragma once
// The pictures of the pause screens: the tab icons (idle, hover and current-screen looks), the
// screen backgrounds, the selection line of the pause rows, the settings toggles and link
// buttons, and the language flags; drawn procedurally and added to the sample table by name.

#include "tools/art/LevelObjectPictures.hpp"

namespace tools::art {

/// Adds the menu drawings to the table.
void addMenuPictures(DrawingTable& table);

}  // namespace tools::art
