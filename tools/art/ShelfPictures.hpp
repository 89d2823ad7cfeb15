#pragma once
// The pictures of the diary and artefacts screens: the diary's page panel, page buttons and
// locked-entry picture, the artefacts preview frame, unknown preview and selection cursor, and
// the shelf silhouettes of the sample artefacts (cut from their drawings already in the table,
// so this is added after them); drawn procedurally and added to the sample table by name.

#include "tools/art/LevelObjectPictures.hpp"

namespace tools::art {

/// Adds the diary and shelf drawings to the table.
void addShelfPictures(DrawingTable& table);

}  // namespace tools::art
