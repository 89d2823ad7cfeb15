/*
 * Turns stage state changes into events. setSize and setFullScreen compare with the stored value
 * first, so setting the same size or state again dispatches nothing, while enterFrame dispatches
 * on every call.
 */
#include "platform/display/DisplayStage.hpp"

#include "platform/display/FullScreenEvent.hpp"

namespace platform::display {

void DisplayStage::setSize(int width, int height) {
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    NamedEvent event(RESIZE);
    dispatchEvent(event);
}

void DisplayStage::setFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    FullScreenEvent event(fullScreen);
    dispatchEvent(event);
}

void DisplayStage::enterFrame() {
    NamedEvent event(ENTER_FRAME);
    dispatchEvent(event);
}

}  // namespace platform::display
