#pragma once
// Shared static helpers of the game: the binary record helpers, condition lists, two easing
// curves, sound effects, memory reports, the full-screen switch and the screen capture.
//
// The binary record helpers store texts and lists of texts in every binary state record in one
// shape:
//   aligned text: 16-bit length L (UTF-8 bytes), 16-bit pad count P (0 when L is a multiple of
//                 4, else 4 - L mod 4), the L bytes, P zero bytes; always a multiple of 4 long;
//   text list:    32-bit count N, then N aligned texts.
// All numbers big-endian, as everywhere in the records.
//
// Condition lists: each item is one condition, optionally negated by one leading "!" (only one
// is taken off: "!!a" tests, negated, the memo text "!a"). After the "!":
//   "memo:" name      name is a memo text (Progress::memo, exact comparison)
//   "artefact:" name  the artefact of that name is obtained; a name without a record always holds
//   "weapon:" word    the hero's weapon is "hook", "none" or "rocket" (word compared in lower
//                     case); any other word always holds
//   "inv:" word       "tkey" (lower case): the inventory holds the key; else the inventory holds
//                     the item of the artefact of that name (as written); an artefact without a
//                     record or without an item always holds
//   anything else     the whole text is a memo text
// "Always holds" stays true with the "!" as well.
//
// Registered as "Util": every helper and static is reachable by name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ClassBuilder.hpp"

namespace platform::core {
class ByteBuffer;
}
namespace platform::app {
class WindowControl;
}
namespace platform::engine {
class EngineSound;
}

class Util : public platform::core::Object {
    PM_CLASS(Util)
public:
    /// The longest text an aligned text can hold: its length is read back as a signed 16-bit number.
    static constexpr std::size_t MAX_ALIGNED_UTF_BYTES = 32767;

    /// Appends the aligned text of `text`. A text longer than MAX_ALIGNED_UTF_BYTES is refused with
    /// an Error before anything is written.
    static void writeAlignedUTF(platform::core::ByteBuffer& bytes, std::string_view text);
    /// Reads an aligned text, skipping exactly the pad count stored in the record (the pad bytes are
    /// not looked at). EOFError when the record runs past the end of the buffer or its length or
    /// pad count is negative (a damaged record).
    static std::string readAlignedUTF(platform::core::ByteBuffer& bytes);
    /// Appends the text list. Every text is checked before anything is written.
    static void writeStringArray(platform::core::ByteBuffer& bytes, const std::vector<std::string>& list);
    /// Reads a text list and appends its texts to `list`, after the texts it already holds. A count
    /// of zero or less reads nothing further. When the record is cut short the list is left as it was.
    static void readStringArray(platform::core::ByteBuffer& bytes, std::vector<std::string>& list);

    // Statics, set by boot.
    /// Window size and position remembered when full screen was entered; 0 x 0 when none.
    static inline std::int32_t _w = 0;
    static inline std::int32_t _h = 0;
    static inline std::int32_t _x = 0;
    static inline std::int32_t _y = 0;
    /// Bytes in use at the previous memory report (64-bit: heaps beyond 2 GiB stay right).
    static inline std::int64_t allocatedMemory = 0;

    /// Sets the statics to their initial values.
    static void boot();

    /// True when every condition holds (so also for an empty list); stops at the first that does
    /// not. Items are compared as they are, without trimming. Without a hero a "weapon:" item sees
    /// no weapon; without an inventory an "inv:" item sees an empty one.
    static bool canActivate(std::span<const std::string> conditions);

    /// Back-out easing with overshoot 1.30158: 1 + (t - 1)^2 (2.30158 (t - 1) + 1.30158).
    static double easeBackOut(double t);
    /// Elastic-out easing, period 0.4, phase 0.1: 2^(-10 t) sin((t - 0.1) 2 pi / 0.4) + 1.
    static double easeOutElastic(double t);

    /// A new sound of type "sfx" for the effect: "assets/sfx/" + name (a name already starting
    /// with "assets/sfx/" is taken as it is) + ".wav" when such a sound asset exists, else + ".ogg".
    static std::shared_ptr<platform::engine::EngineSound> sfx(const std::string& name);

    /// A full collection, then the memory report "runGC()".
    static void runGC();
    /// The memory report: traces "GC collection complete", "Reporting resulted memory cleanup
    /// results", then the label padded to 14 characters followed by either
    /// " | No increase in allocated memory" or " | Allocated: <kb>kb / <mb>mb / total: <total>mb"
    /// (kb padded to 10, mb to 7 characters; numbers rounded to two decimals), measured against
    /// the previous report; keeps the memory in use for the next one.
    static void allocTrace(const std::string& label);

    /// Switches the program window to full screen or back, remembering the window's size and
    /// position on entering and restoring them on leaving; nothing when the window is already in
    /// that state. Called off the main thread, the switch is handed to the main thread.
    static void setFullscreen(bool on);
    /// Resizes the window to the remembered size and moves it to the remembered position, when a
    /// size is remembered. Called off the main thread, it is handed to the main thread.
    static void restoreSize();

    /// The current frame as a width x height picture, 0xAARRGGBB row by row from the top: the
    /// logical screen (one pixel per logical pixel, the lower-left window pixel of each block),
    /// scaled by the largest whole number k that fits and centred on the colour of its top-left
    /// pixel; exactly the logical picture for 256 x 160. Read back from OpenGL when that is the
    /// engine's back end (on the main thread), else drawn by the software back end. Main thread.
    static std::vector<std::uint32_t> takeScreenshotPixels(int width, int height);

    // Connections to the program, set at start-up.
    /// The program window; the full-screen switch does nothing without it.
    static inline platform::app::WindowControl* window = nullptr;
    /// Queues a call for the next frame (the game's next-frame queue once it runs; until it is
    /// set, the main thread's queue).
    static inline std::function<void(std::function<void()>)> nextFrame;
    /// Refits the backdrop scene to the window; set once the backdrop scene exists, and queued
    /// with nextFrame after each full-screen switch.
    static inline std::function<void()> updateBackgroundSize;
    /// Bytes in use now (platform::core::MemoryControl unless replaced, e.g. by tests).
    static std::function<std::int64_t()> memoryInUse;
};
