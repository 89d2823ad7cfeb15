/*
 * Plays a frame array on a millisecond clock. update crosses frames by their delays and fires
 * frame start and end, loop end, animation end and frame change. set_frame and reset jump
 * directly, and region always mirrors the shown frame. Save and load write and read one fixed
 * record.
 */
#include "game/render/AnimationPlayer.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(render::AnimationPlayer, "render.AnimationPlayer", ::platform::core::Object) {
    using T = render::AnimationPlayer;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(std::make_shared<const utils::ImageFrameArray>(
            a.get<std::vector<std::shared_ptr<utils::ImageFrame>>>(0)));
    });
    // _frames and frames share the same getter.
    c.property("_frames", &T::get_frames);
    c.field("_currFrame", &T::_currFrame);
    c.field("_loops", &T::_loops);
    c.field("_maxLoops", &T::_maxLoops);
    c.field("_t", &T::_t);
    c.property("frames", &T::get_frames);
    c.field("region", &T::region);
    c.field("reverse", &T::reverse);
    c.field("playing", &T::playing);
    c.property("frame", &T::get_frame, &T::set_frame);
    c.property("frameCount", &T::get_frameCount);
    c.event("onAnimationEnd", &T::onAnimationEnd);
    c.event("onLoopEnd", &T::onLoopEnd);
    c.readonlyList("onFrameStart", &T::onFrameStart);
    c.readonlyList("onFrameEnd", &T::onFrameEnd);
    c.event("onAnyFrameStart", &T::onAnyFrameStart);
    c.event("onAnyFrameEnd", &T::onAnyFrameEnd);
    c.event("onFrameChange", &T::onFrameChange);
    c.method("update", &T::update);
    c.method("reset", [](T& p, const Arguments& a) -> Value {
        p.reset(a.get<bool>(0, false));
        return {};
    });
    // The defaults 0 and -1 give the whole loop's length.
    c.method("duration", [](T& p, const Arguments& a) -> Value { return p.duration(a.get<int>(0, 0), a.get<int>(1, -1)); });
    c.method("save", [](T& p, const Arguments& a) -> Value {
        auto buffer = a.get<std::shared_ptr<platform::core::ByteBuffer>>(0);
        // A null buffer is rejected before save or load touches anything.
        if (!buffer) throw platform::core::Error("A graphic state record needs a byte buffer");
        p.save(*buffer);
        return {};
    });
    c.method("load", [](T& p, const Arguments& a) -> Value {
        auto buffer = a.get<std::shared_ptr<platform::core::ByteBuffer>>(0);
        if (!buffer) throw platform::core::Error("A graphic state record needs a byte buffer");
        p.load(*buffer);
        return {};
    });
}

namespace render {

AnimationPlayer::AnimationPlayer(utils::SharedFrames frames) : _frames(std::move(frames)) {
    // Frames and every frame pointer are checked here, so later code indexes _frames without
    // checks.
    if (!_frames || _frames->empty()) throw platform::core::Error("An animation needs at least one frame");
    for (const auto& frame : *_frames) {
        if (!frame) throw platform::core::Error("An animation frame is missing");
    }
    const std::size_t n = _frames->size();
    // One start and one end event per frame, indexed like the frames.
    onFrameStart.resize(n);
    onFrameEnd.resize(n);
    std::int64_t loopTime = 0;
    for (const auto& frame : *_frames) loopTime += frame->delay;
    // With a total delay of 0 or less the while loop in update would never exit, so each update
    // crosses at most one loop.
    oneLoopPerUpdate_ = loopTime <= 0;
    region = (*_frames)[0]->region;
    onFrameChange.dispatch();
}

int AnimationPlayer::wrapIndex(int index) const {
    const int n = get_frameCount();
    // With 4 frames, -1 maps to 3 and 9 maps to 1.
    const int r = index % n;
    return r < 0 ? r + n : r;
}

void AnimationPlayer::startFrame(int frame) {
    onFrameStart[static_cast<std::size_t>(frame)].dispatch();
    onAnyFrameStart.dispatch(frame);
}

void AnimationPlayer::endFrame(int frame) {
    onFrameEnd[static_cast<std::size_t>(frame)].dispatch();
    onAnyFrameEnd.dispatch(frame);
}

void AnimationPlayer::show(int frame) {
    _currFrame = frame;
    region = (*_frames)[static_cast<std::size_t>(frame)]->region;
}

void AnimationPlayer::update(double elapsed) {
    if (!playing || !std::isfinite(elapsed)) return;
    // A listener may drop the last owner of this player; keep it alive until the update ends.
    const auto keepAlive = weak_from_this().lock();
    const int n = get_frameCount();
    if (_currFrame < 0 || _currFrame >= n) _currFrame = wrapIndex(_currFrame);   // written by name
    // elapsed is in seconds and delays in milliseconds.
    _t += elapsed * 1000;
    const int start = _currFrame;
    int c = start;
    // Crosses as many frames as the time covers. With 100 ms delays, _t of 30 plus 0.25 s is 280:
    // two frames pass and 80 remains.
    while (_t >= delayOf(c)) {
        _t -= delayOf(c);
        endFrame(c);
        int boundary = -1;
        int wrapTarget = 0;
        if (!reverse) {
            if (++c >= n) boundary = n - 1, wrapTarget = 0;
        } else {
            if (--c < 0) boundary = 0, wrapTarget = n - 1;
        }
        if (boundary >= 0) {
            // Listeners of onLoopEnd see the last frame of the loop as current.
            _currFrame = boundary;
            onLoopEnd.dispatch();
            // A listener that stopped playback, cancelled, or jumped elsewhere ends the update.
            // The boundary frame is shown unless the listener moved the frame.
            if (!playing || _currFrame != boundary || onLoopEnd.cancelled()) {
                if (_currFrame == boundary) {
                    show(boundary);
                    startFrame(boundary);
                    onFrameChange.dispatch();
                }
                return;
            }
            // Matches _currFrame back to region, which still shows the start frame until show runs
            // below.
            _currFrame = start;
            if (_maxLoops > 0 && _loops < INT32_MAX) ++_loops;
            // With _maxLoops 2, the first wrap counts 1 and goes on; the second stops on the
            // boundary frame.
            if (_maxLoops > 0 && _loops >= _maxLoops) {
                show(boundary);
                onFrameChange.dispatch();
                playing = false;
                _loops = _maxLoops;
                // The clock is left at the full delay, so if playback is turned back on the next
                // update leaves this frame at once.
                _t = delayOf(boundary);
                onAnimationEnd.dispatch();
                return;
            }
            c = wrapTarget;
            startFrame(c);
            if (oneLoopPerUpdate_) {
                _t = 0;
                break;
            }
            continue;
        }
        startFrame(c);
    }
    // region and onFrameChange change once per update, however many frames were crossed.
    if (c != start) {
        show(c);
        onFrameChange.dispatch();
    }
}

int AnimationPlayer::set_frame(int index) {
    const int target = wrapIndex(index);
    _t = 0;
    // Re-setting the current frame fires no end event, but it does restart the frame and fire its
    // start event.
    if (target != _currFrame && _currFrame >= 0 && _currFrame < get_frameCount()) endFrame(_currFrame);
    show(target);
    startFrame(target);
    onFrameChange.dispatch();
    return target;
}

void AnimationPlayer::reset(bool play) {
    _loops = 0;
    if (play) playing = true;
    // -1 wraps to the last frame, where reverse play begins.
    set_frame(reverse ? -1 : 0);
}

double AnimationPlayer::duration(int from, int to) const {
    int a = wrapIndex(from);
    int b = wrapIndex(to);
    if (b < a) std::swap(a, b);
    double seconds = 0;
    // Both ends count. With delays 100, 200 and 300 ms, duration(0, -1) and duration(2, 0) both
    // give 0.6 s.
    for (int i = a; i <= b; ++i) seconds += delayOf(i) / 1000.0;
    return seconds;
}

// Writes frame, loops, max loops, the clock as a float, then the reverse and playing flags as
// ints; load reads the same order.
void AnimationPlayer::save(platform::core::ByteBuffer& buffer) {
    buffer.writeInt(_currFrame);
    buffer.writeInt(_loops);
    buffer.writeInt(_maxLoops);
    buffer.writeFloat(_t);
    buffer.writeInt(reverse ? 1 : 0);
    buffer.writeInt(playing ? 1 : 0);
}

void AnimationPlayer::load(platform::core::ByteBuffer& buffer) {
    int frame = buffer.readInt();
    // An out-of-range frame falls back to 0. Load fires frame change but no frame start or end
    // events.
    if (frame < 0 || frame >= get_frameCount()) frame = 0;
    show(frame);
    onFrameChange.dispatch();
    _loops = buffer.readInt();
    _maxLoops = buffer.readInt();
    _t = buffer.readFloat();
    // Only the value 1 reads as true.
    reverse = buffer.readInt() == 1;
    playing = buffer.readInt() == 1;
}

}  // namespace render
