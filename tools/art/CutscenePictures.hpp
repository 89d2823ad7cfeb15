#pragma once
// The drawings of the sample world's cutscenes: the text pages' background and buttons, the
// cloud border and the parts of the intro's motion scene, and the credits' portraits.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

/// Drawing name to drawing, for the picture table of SamplePictures.
const std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>& cutsceneDrawings();

}  // namespace tools::art
