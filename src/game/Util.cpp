/*
 * Implements the game's static helpers and registers them for scripts under "Util". The list
 * helpers for binary records are built on writeAlignedUTF and readAlignedUTF, and every text is
 * length-checked by requireStorable. canActivate passes each item through holds and evaluate,
 * which read Progress and the in-game hero. setFullscreen and restoreSize share the remembered
 * window rectangle in _w, _h, _x and _y, and they repost themselves to the main thread when called
 * from elsewhere. allocTrace keeps allocatedMemory as the baseline for the next report. The
 * screenshot draws the current draw list again, samples one window pixel per logical pixel and
 * scales the result.
 */
#include "game/Util.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/MemoryControl.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::Arguments;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Error;
using platform::core::Value;

namespace {

/// The memory figure as a script sees it: an Int while it fits, else a Float.
Value memoryValue(std::int64_t bytes) {
    // Example: 1048576 bytes stays an Int, but 3221225472 (3 GiB) exceeds INT32_MAX and becomes a
    // Float.
    if (bytes >= INT32_MIN && bytes <= INT32_MAX) return Value(static_cast<int>(bytes));
    return Value(static_cast<double>(bytes));
}

}  // namespace

PM_REGISTER_CLASS(Util, "Util", platform::core::Object) {
    c.staticField("_w", [] { return Value(Util::_w); }, [](const Value& v) { Util::_w = v.toInt(); });
    c.staticField("_h", [] { return Value(Util::_h); }, [](const Value& v) { Util::_h = v.toInt(); });
    c.staticField("_x", [] { return Value(Util::_x); }, [](const Value& v) { Util::_x = v.toInt(); });
    c.staticField("_y", [] { return Value(Util::_y); }, [](const Value& v) { Util::_y = v.toInt(); });
    // The setter takes an Int or a Float, so a large figure read as a Float can be written back;
    // the Float is truncated to whole bytes.
    c.staticField(
        "allocatedMemory", [] { return memoryValue(Util::allocatedMemory); },
        [](const Value& v) { Util::allocatedMemory = v.isInt() ? v.asInt() : static_cast<std::int64_t>(v.toFloat()); });
    c.staticMethod("boot", &Util::boot);
    c.staticMethod("canActivate", [](const Arguments& a) {
        const auto conditions = platform::core::ValueConvert<std::vector<std::string>>::from(a[0]);
        return Value(Util::canActivate(conditions));
    });
    c.staticMethod("easeBackOut", &Util::easeBackOut);
    c.staticMethod("easeOutElastic", &Util::easeOutElastic);
    c.staticMethod("sfx", &Util::sfx);
    c.staticMethod("runGC", &Util::runGC);
    c.staticMethod("allocTrace", &Util::allocTrace);
    c.staticMethod("setFullscreen", &Util::setFullscreen);
    c.staticMethod("restoreSize", &Util::restoreSize);
    c.staticMethod("takeScreenshotPixels", &Util::takeScreenshotPixels);
    c.staticMethod("writeAlignedUTF", [](const Arguments& a) {
        // A value that is not a byte buffer is refused with an Error before any byte is touched.
        if (!a[0].isBytes()) throw Error("Util.writeAlignedUTF needs a byte buffer");
        Util::writeAlignedUTF(*a[0].asBytes(), a.get<std::string>(1));
        return Value();
    });
    c.staticMethod("readAlignedUTF", [](const Arguments& a) {
        if (!a[0].isBytes()) throw Error("Util.readAlignedUTF needs a byte buffer");
        return Value(Util::readAlignedUTF(*a[0].asBytes()));
    });
    c.staticMethod("writeStringArray", [](const Arguments& a) {
        if (!a[0].isBytes()) throw Error("Util.writeStringArray needs a byte buffer");
        Util::writeStringArray(*a[0].asBytes(), a.get<std::vector<std::string>>(1));
        return Value();
    });
    c.staticMethod("readStringArray", [](const Arguments& a) {
        // The texts are pushed only after the whole list has been read, so a damaged record leaves
        // the caller's array as it was, and new texts follow the existing ones.
        if (!a[0].isBytes() || !a[1].isArray()) throw Error("Util.readStringArray needs a byte buffer and a list");
        std::vector<std::string> read;
        Util::readStringArray(*a[0].asBytes(), read);
        for (auto& text : read) a[1].push(Value(std::move(text)));
        return Value();
    });
}

// Held in a std::function so that allocTrace can be pointed at another source of the figure.
std::function<std::int64_t()> Util::memoryInUse = &platform::core::MemoryControl::memoryInUse;

namespace {

void requireStorable(std::string_view text) {
    // Example: a text of 32767 bytes passes, and one of 32768 bytes is refused, because the length
    // is read back as a signed 16-bit number.
    if (text.size() > Util::MAX_ALIGNED_UTF_BYTES)
        throw Error("Text of " + std::to_string(text.size()) + " bytes is too long for a binary record (at most " +
                    std::to_string(Util::MAX_ALIGNED_UTF_BYTES) + " bytes)");
}

// ---- condition lists

bool isMemo(std::string_view text) {
    // The comparison is exact over the whole string, with no case folding or trimming.
    return std::find(Progress::memo.begin(), Progress::memo.end(), text) != Progress::memo.end();
}

std::shared_ptr<scenes::ArtefactInfo> artefactNamed(std::string_view name) {
    return Progress::artefacts.get(name).as<scenes::ArtefactInfo>();
}

modules::structs::PlayerWeapon heroWeapon() {
    const auto& scene = scenes::GameScene::i;
    // With no in-game scene or no hero the weapon counts as None, so "weapon:none" then holds.
    if (!scene || !scene->player) return modules::structs::PlayerWeapon::None;
    return scene->player->weapon;
}

bool inventoryHas(const utils::structs::InventoryItem& item) {
    // With no inventory, every item counts as absent.
    return Progress::inventory && Progress::inventory->hasItem(item);
}

/// Whether the condition (without its "!") is true; nothing when it holds either way.
std::optional<bool> evaluate(std::string_view condition) {
    using modules::structs::PlayerWeapon;
    using platform::core::TextTools;
    // The prefix lengths are skipped: 5 for "memo:", 9 for "artefact:", 7 for "weapon:" and 4 for
    // "inv:". For example, "memo:door" tests the memo text "door".
    if (condition.starts_with("memo:")) return isMemo(condition.substr(5));
    if (condition.starts_with("artefact:")) {
        const auto record = artefactNamed(condition.substr(9));
        if (!record) return std::nullopt;
        return record->obtained;
    }
    if (condition.starts_with("weapon:")) {
        // The word is lower-cased in ASCII, so "Hook" and "HOOK" both match "hook".
        const std::string word = TextTools::toLowerAscii(condition.substr(7));
        if (word == "hook") return heroWeapon() == PlayerWeapon::Hook;
        if (word == "none") return heroWeapon() == PlayerWeapon::None;
        if (word == "rocket") return heroWeapon() == PlayerWeapon::RocketLauncher;
        return std::nullopt;
    }
    if (condition.starts_with("inv:")) {
        const std::string_view name = condition.substr(4);
        // Only "tkey" is compared in lower case; an artefact name is looked up exactly as written.
        if (TextTools::toLowerAscii(name) == "tkey") return inventoryHas(utils::structs::InventoryItem::TKey());
        const auto record = artefactNamed(name);
        if (!record || !record->item) return std::nullopt;
        return inventoryHas(*record->item);
    }
    // Text without a known prefix is tested whole as a memo text.
    return isMemo(condition);
}

bool holds(std::string_view item) {
    const bool negated = item.starts_with('!');
    if (negated) item.remove_prefix(1);
    const std::optional<bool> truth = evaluate(item);
    // An unknown result holds with or without the "!". Example: if "x" is a memo, "memo:x" gives
    // truth true with negated false and holds, while "!memo:x" gives true against true and fails.
    return !truth || *truth != negated;
}

// ---- memory report

double twoDecimals(double x) { return std::floor(x * 100 + 0.5) / 100; }

std::string number(double x) { return platform::core::NumberText::formatFloat(x); }

// ---- screen capture

/// The colour 0xRRGGBB of a window pixel (rows from the top) of the frame being captured.
using WindowPixel = std::function<std::uint32_t(int x, int y)>;

/// The current frame drawn again into the OpenGL back buffer and read back; nothing is presented.
WindowPixel readBackFrame(platform::app::GlRenderBackend& gl, const platform::engine::FrameInfo& frame) {
    // Negative window sizes are clamped to 0, which makes the read empty and every pixel 0.
    const int w = std::max(0, frame.windowWidth), h = std::max(0, frame.windowHeight);
    gl.beginFrame(frame);
    gl.draw(platform::engine::DrawList::current());
    // The pixels are shared with the returned closure, so they outlive this call.
    auto rgb = std::make_shared<std::vector<std::uint8_t>>(gl.readRgb(0, 0, w, h));
    return [rgb, w, h](int x, int y) -> std::uint32_t {
        // Pixels outside the frame, or from an empty read, are black (0).
        if (x < 0 || y < 0 || x >= w || y >= h || rgb->empty()) return 0;
        // OpenGL rows start at the bottom, so window row y is stored row h - 1 - y, at 3 bytes per
        // pixel. Example: with h = 480, y = 0 reads stored row 479.
        const std::size_t at = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + x) * 3;
        return (std::uint32_t{(*rgb)[at]} << 16) | (std::uint32_t{(*rgb)[at + 1]} << 8) | (*rgb)[at + 2];
    };
}

/// The current frame drawn by the software back end.
WindowPixel drawFrame(const platform::engine::FrameInfo& frame) {
    platform::app::SoftwareRenderBackend software;
    software.beginFrame(frame);
    software.draw(platform::engine::DrawList::current());
    std::shared_ptr<platform::display::PixelImage> image = software.image();
    // The closure keeps the image alive, and the mask drops the alpha so both back ends give
    // 0xRRGGBB.
    return [image](int x, int y) -> std::uint32_t { return image ? image->getPixel32(x, y) & 0xFFFFFFu : 0; };
}

}  // namespace

void Util::boot() {
    _w = 0;
    _h = 0;
    _x = 0;
    _y = 0;
    allocatedMemory = 0;
}

bool Util::canActivate(std::span<const std::string> conditions) {
    // all_of stops at the first item that does not hold and returns true for an empty list.
    return std::all_of(conditions.begin(), conditions.end(), [](const std::string& item) { return holds(item); });
}

double Util::easeBackOut(double t) {
    const double u = t - 1;
    // At t = 0 this gives 1 + 1 × (−2.30158 + 1.30158) = 0, and at t = 1 it gives exactly 1.
    return 1 + u * u * (2.30158 * u + 1.30158);
}

double Util::easeOutElastic(double t) {
    // At t = 0, sin(−π/2) = −1 gives 0. At t = 1, sin(4.5π) = 1 gives 1 + 1/1024, so the curve
    // settles just above 1.
    return std::pow(2.0, -10 * t) * std::sin((t - 0.1) * (2 * std::numbers::pi) / 0.4) + 1;
}

std::shared_ptr<platform::engine::EngineSound> Util::sfx(const std::string& name) {
    static constexpr std::string_view folder = "assets/sfx/";
    // Example: "jump" becomes "assets/sfx/jump", while "assets/sfx/jump" is kept as it is.
    const std::string path = name.starts_with(folder) ? name : std::string(folder) + name;
    // Effects are Ogg Vorbis unless a WAVE file of the name exists. The sound opens its file
    // only when played, so it can be made before (or without) an asset layer.
    const bool wave = platform::display::AssetAccess::hasInstance() &&
                      platform::display::AssetAccess::instance().exists(path + ".wav", "SOUND");
    return std::make_shared<platform::engine::EngineSound>(path + (wave ? ".wav" : ".ogg"), "sfx");
}

void Util::runGC() {
    platform::core::MemoryControl::collect(true);
    // The report follows the collection directly, so its figure is the memory left after
    // collecting.
    allocTrace("runGC()");
}

void Util::allocTrace(const std::string& label) {
    using platform::core::TextTools;
    PM_TRACE("GC collection complete");
    const std::int64_t now = memoryInUse();
    const std::int64_t delta = now - allocatedMemory;
    PM_TRACE("Reporting resulted memory cleanup results");
    // The baseline is stored before formatting, so the next report measures from this one.
    allocatedMemory = now;
    if (delta == 0) {
        PM_TRACE(TextTools::rpad(label, 14) + " | No increase in allocated memory");
        return;
    }
    // Example: a delta of 1572864 bytes reports 1536kb and 1.5mb. A negative delta, meaning memory
    // was freed, shows negative numbers.
    const double kb = twoDecimals(static_cast<double>(delta) / 1024);
    const double mb = twoDecimals(kb / 1024);
    const double total = twoDecimals(static_cast<double>(allocatedMemory) / 1024 / 1024);
    PM_TRACE(TextTools::rpad(label, 14) + " | Allocated: " + TextTools::rpad(number(kb) + "kb", 10) + " / " +
             TextTools::rpad(number(mb) + "mb", 7) + " / total: " + number(total) + "mb");
}

void Util::setFullscreen(bool on) {
    // Window calls are made only on the main thread; from any other thread the same call is
    // reposted there.
    if (!platform::app::MainThread::isCurrent()) {
        platform::app::MainThread::post([on] { setFullscreen(on); });
        return;
    }
    platform::app::WindowControl* const target = window;
    // Repeating "on" returns here, so the remembered rectangle is not overwritten with full-screen
    // bounds.
    if (!target || on == target->fullscreen()) return;
    // Calls go to the game's next-frame queue when nextFrame is set, else to the main thread's
    // queue.
    const auto next = [](std::function<void()> call) {
        if (nextFrame)
            nextFrame(std::move(call));
        else
            platform::app::MainThread::post(std::move(call));
    };
    if (!on) {
        // The remembered rectangle is applied before and after leaving full screen, and once more
        // a frame later through next.
        restoreSize();
        target->setFullscreen(false);
        restoreSize();
        next(&Util::restoreSize);
    } else {
        // The windowed rectangle is recorded before the window is moved and resized to the display
        // bounds.
        _w = target->width();
        _h = target->height();
        _x = target->x();
        _y = target->y();
        const platform::display::Rect bounds = target->displayBounds();
        const int width = static_cast<int>(bounds.width), height = static_cast<int>(bounds.height);
        target->setX(static_cast<int>(bounds.x));
        target->setY(static_cast<int>(bounds.y));
        // The display size is applied both before and after the full-screen switch.
        target->resize(width, height);
        target->setFullscreen(true);
        target->resize(width, height);
    }
    // The backdrop is refitted a frame later, after either switch.
    if (updateBackgroundSize) next(updateBackgroundSize);
}

void Util::restoreSize() {
    if (!platform::app::MainThread::isCurrent()) {
        platform::app::MainThread::post(&Util::restoreSize);
        return;
    }
    // A zero width or height means nothing is remembered, for example before full screen was ever
    // entered or after boot, and the window is left alone.
    if (_w == 0 || _h == 0) return;
    platform::app::WindowControl* const target = window;
    if (!target) return;
    target->resize(_w, _h);
    target->move(_x, _y);
}

std::vector<std::uint32_t> Util::takeScreenshotPixels(int width, int height) {
    using platform::display::PixelImage;
    using platform::engine::EngineGlobals;
    // A non-positive size gives an empty pixel list without drawing anything.
    if (width <= 0 || height <= 0) return {};
    const int logicalWidth = EngineGlobals::width, logicalHeight = EngineGlobals::height;

    // One pixel per logical pixel: the lower-left window pixel of each s x s block.
    PixelImage logical(logicalWidth, logicalHeight, false, 0xFF000000u);
    // Without an engine, the logical picture stays filled with opaque black (0xFF000000).
    if (platform::engine::EngineCore* engine = EngineGlobals::engine) {
        const platform::engine::FrameInfo frame = engine->frameInfo();
        auto* gl = dynamic_cast<platform::app::GlRenderBackend*>(engine->renderBackend());
        const WindowPixel pixel =
            gl && platform::app::MainThread::isCurrent() ? readBackFrame(*gl, frame) : drawFrame(frame);
        // The scale is the whole part of the screen's full X scale, and at least 1.
        const int s = std::max(1, static_cast<int>(std::floor(EngineGlobals::screen().get_fullScaleX())));
        const int left = static_cast<int>(std::floor(engine->x));
        const int top = static_cast<int>(std::floor(engine->y));
        // Example: with s = 3, left = 0 and top = 0, logical pixel (0, 0) samples window pixel (0,
        // 2).
        for (int y = 0; y < logicalHeight; ++y)
            for (int x = 0; x < logicalWidth; ++x) logical.setPixel32(x, y, pixel(left + s * x, top + s * y + s - 1));
    }
    // A request for exactly the logical size returns the samples unscaled.
    if (width == logicalWidth && height == logicalHeight) return logical.getPixels();

    // Scaled by the largest whole number that fits, centred on the top-left colour.
    const int k = static_cast<int>(std::floor(std::min(static_cast<double>(height) / logicalHeight,
                                                       static_cast<double>(width) / logicalWidth)));
    // The margins around the scaled picture take the colour of its top-left pixel.
    PixelImage picture(width, height, false, logical.getPixel32(0, 0));
    // When the request is smaller than the logical screen, k is 0 and the picture is only the fill
    // colour.
    if (k > 0) {
        platform::display::Matrix2D matrix;
        matrix.a = k;
        matrix.d = k;
        matrix.tx = std::floor((width - static_cast<double>(k) * logicalWidth) * 0.5 + 0.5);
        matrix.ty = std::floor((height - static_cast<double>(k) * logicalHeight) * 0.5 + 0.5);
        picture.draw(logical, matrix);
    }
    return picture.getPixels();
}

void Util::writeAlignedUTF(ByteBuffer& bytes, std::string_view text) {
    requireStorable(text);
    const auto length = static_cast<std::int32_t>(text.size());
    // Example: a length of 5 gives a pad of 3, so the record is 2 + 2 + 5 + 3 = 12 bytes; a length
    // of 8 gives a pad of 0.
    const std::int32_t pad = length % 4 == 0 ? 0 : 4 - length % 4;
    bytes.writeShort(length);
    bytes.writeShort(pad);
    bytes.writeUTFBytes(text);
    for (std::int32_t i = 0; i < pad; ++i) bytes.writeByte(0);
}

std::string Util::readAlignedUTF(ByteBuffer& bytes) {
    const std::int32_t length = bytes.readShort();
    const std::int32_t pad = bytes.readShort();
    // A 16-bit field with its high bit set reads as negative. The reported position, 4 before the
    // current one, is the start of the record.
    if (length < 0 || pad < 0)
        throw EOFError("Damaged aligned text at position " + std::to_string(bytes.position() - 4) + ": length " +
                       std::to_string(length) + ", pad count " + std::to_string(pad));
    std::string text = bytes.readUTFBytes(static_cast<std::size_t>(length));
    // The pad bytes are skipped by moving the position, without reading them.
    bytes.setPosition(bytes.position() + static_cast<std::size_t>(pad));
    return text;
}

void Util::writeStringArray(ByteBuffer& bytes, const std::vector<std::string>& list) {
    // Every text is checked first, so a text that is too long makes this call write nothing at
    // all.
    for (const auto& text : list) requireStorable(text);
    bytes.writeInt(static_cast<std::int32_t>(list.size()));
    for (const auto& text : list) writeAlignedUTF(bytes, text);
}

void Util::readStringArray(ByteBuffer& bytes, std::vector<std::string>& list) {
    // A count of zero or less leaves the loop body unrun.
    const std::int32_t count = bytes.readInt();
    // Texts are collected locally, so a read that throws leaves `list` unchanged.
    std::vector<std::string> read;
    // Each text takes at least 4 bytes, so a damaged count ends at the end of the buffer.
    for (std::int32_t i = 0; i < count; ++i) read.push_back(readAlignedUTF(bytes));
    list.insert(list.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}
