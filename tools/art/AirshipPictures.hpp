#pragma once
// The drawings of the sample world's airship: the hull, the locked ship, the three decks, the
// balcony rail, and the two artefacts that belong to it (its key and the ship's model).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

/// Adds the airship's drawings, by name, to the table of drawings.
void addAirshipPictures(std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>& table);

}  // namespace tools::art
