#pragma once
// One frame of a picture of the atlas index: its region on a sheet and how long it shows in an
// animation. Frames are made once when the index is read and never changed; a picture's frame
// array is shared by everything built from it.

#include <memory>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace utils {

class ImageFrame : public platform::core::Object {
    PM_CLASS(ImageFrame)
public:
    ImageFrame(std::shared_ptr<platform::engine::TextureRegion> region, int delay)
        : region(std::move(region)), delay(delay) {}

    std::shared_ptr<platform::engine::TextureRegion> region;
    int delay = 0;   // milliseconds
};

/// The frames of one picture, in display order; shared, never modified.
using ImageFrameArray = std::vector<std::shared_ptr<ImageFrame>>;
using SharedFrames = std::shared_ptr<const ImageFrameArray>;

}  // namespace utils
