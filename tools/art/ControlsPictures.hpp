#pragma once
// The pictures of the controls screen: the two icons of its page switch (lit and dim), the
// highlight that frames an icon, and the game pad of the gamepad page, whose buttons carry the
// colours of the labels beside it; drawn procedurally and added to the sample table by name.

#include "tools/art/LevelObjectPictures.hpp"

namespace tools::art {

/// Adds the controls screen's drawings to the table.
void addControlsPictures(DrawingTable& table);

}  // namespace tools::art
