#pragma once
// The pictures of the diary and artefacts screens: the diary's page panel, page buttons and
// locked-entry picture, the artefacts preview frame, unknown preview and selection cursor, and
// the shelf silhouettes and previews of the sample artefacts (made from their drawings already
// in the table, so those are added last); drawn procedurally and added to the sample table by name.

#include "tools/art/LevelObjectPictures.hpp"

namespace tools::art {

/// Adds the diary and shelf drawings to the table.
void addShelfPictures(DrawingTable& table);
/// Adds each sample artefact's shelf silhouette ("...Shadow") and preview ("...Preview"), made
/// from its picture in the table: call it after every artefact picture is there.
void addArtefactLooks(DrawingTable& table);

}  // namespace tools::art
