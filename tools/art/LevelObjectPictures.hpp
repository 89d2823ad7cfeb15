#pragma once
// The pictures of the sample world's gates, gate buttons, lasers, hook targets, gravity pads,
// iron and ice crates, fences and use-prompt mark, drawn procedurally like the other sample
// pictures and added to their table by name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

using DrawingTable = std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>;

/// Adds the level-object drawings to the table.
void addLevelObjectPictures(DrawingTable& table);

}  // namespace tools::art
