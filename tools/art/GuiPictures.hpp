#pragma once
// The sample world's pictures of the GUI widgets: the arrows and the selection frame of the icon
// carousel, and the empty and filled lines of the volume bars.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/SamplePictures.hpp"

namespace tools::art {

using GuiDrawing = std::function<std::vector<SamplePictures::Frame>()>;

/// Every GUI drawing with its name.
std::vector<std::pair<std::string, GuiDrawing>> guiDrawings();

}  // namespace tools::art
