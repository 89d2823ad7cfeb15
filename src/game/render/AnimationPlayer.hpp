#pragma once
// The frame clock of a frame animation: the frames of one atlas picture, each shown for its own
// delay in milliseconds, stepped forwards or backwards, looped for ever or a limited number of
// times, with events at the start and end of each frame, at the end of each loop, when the shown
// frame changes and when a limited animation ends. It draws nothing: its owner copies `region`
// into itself on `onFrameChange`.
//
// Event order of a step: end of the old frame (its own event, then onAnyFrameEnd), start of the
// next (its own, then onAnyFrameStart); once per update, after all steps, onFrameChange when the
// shown frame differs from the one the update began on. At a loop end the boundary frame is made
// current and onLoopEnd runs; its listeners may stop the player, jump elsewhere or cancel the
// event, which ends the update (see update()). Listeners may re-enter the player.
//
// A loop whose delays add up to zero or less would never use up the elapsed time: such an
// animation plays at most one loop per update and then drops the rest of the time.
//
// State record part (big-endian, 24 bytes): _currFrame, _loops, _maxLoops (Int32), _t (32-bit
// float, milliseconds), reverse, playing (Int32, only 1 reads back as true).

#include <memory>
#include <vector>

#include "game/utils/ImageFrame.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace render {

class AnimationPlayer : public platform::core::Object {
    PM_CLASS(AnimationPlayer)
public:
    /// A player over a shared frame array of at least one frame (core::Error otherwise).
    explicit AnimationPlayer(utils::SharedFrames frames);

    /// Advances the clock by `elapsed` seconds.
    void update(double elapsed);
    /// Jumps to the frame (index wrapped into range, -1 the last) with its time at 0; returns it.
    int set_frame(int index);
    int get_frame() const { return _currFrame; }
    int get_frameCount() const { return static_cast<int>(_frames->size()); }
    const utils::ImageFrameArray& get_frames() const { return *_frames; }
    /// Rewinds: loop count 0, optionally playing again, then the first frame (the last when reversed).
    void reset(bool play = false);
    /// Seconds that frames `from` to `to` (both included, wrapped into range, either order) take.
    double duration(int from = 0, int to = -1) const;
    void save(platform::core::ByteBuffer& buffer);
    /// Reads the part back; the saved frame is shown at once (onFrameChange only).
    void load(platform::core::ByteBuffer& buffer);

    utils::SharedFrames _frames;
    int _currFrame = 0;
    int _loops = 0;
    int _maxLoops = 0;   // 0: loop for ever
    double _t = 0;       // milliseconds spent in the current frame
    std::shared_ptr<platform::engine::TextureRegion> region;
    bool reverse = false;
    bool playing = true;

    platform::core::TypedEvent<> onAnimationEnd;
    platform::core::TypedEvent<> onLoopEnd;
    std::vector<platform::core::TypedEvent<>> onFrameStart;   // one per frame
    std::vector<platform::core::TypedEvent<>> onFrameEnd;     // one per frame
    platform::core::TypedEvent<int> onAnyFrameStart;
    platform::core::TypedEvent<int> onAnyFrameEnd;
    platform::core::TypedEvent<> onFrameChange;

private:
    int wrapIndex(int index) const;
    int delayOf(int frame) const { return (*_frames)[static_cast<std::size_t>(frame)]->delay; }
    void startFrame(int frame);
    void endFrame(int frame);
    void show(int frame);

    bool oneLoopPerUpdate_ = false;
};

}  // namespace render
