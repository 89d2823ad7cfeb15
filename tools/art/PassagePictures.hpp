#pragma once
// The drawings of the sample world's doors, warp pads, scrolls, signs and characters.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

/// Adds the level objects' drawings, by name, to the table of drawings.
void addPassageDrawings(std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>& table);

}  // namespace tools::art
