#pragma once
// The pictures of the sample world's pickups and interactive pedestals: the chest, the weapons
// and their pedestals, the look-switch hat and mushroom, the note parchment and the artefacts of
// the sample table (coin, lamp and its pedestal, boots), drawn procedurally like the other sample
// pictures and added to their table by name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

/// Adds the pickup drawings to the table.
void addPickupPictures(std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>& table);

}  // namespace tools::art
