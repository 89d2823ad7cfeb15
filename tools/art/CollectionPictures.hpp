#pragma once
// The pictures of the achievements and hints screens: their backgrounds, the achievement
// portraits and icons of the sample world, and the locked and unknown portraits; drawn
// procedurally and added to the sample table by name.

#include "tools/art/LevelObjectPictures.hpp"

namespace tools::art {

/// Adds the collection-screen drawings to the table.
void addCollectionPictures(DrawingTable& table);

}  // namespace tools::art
