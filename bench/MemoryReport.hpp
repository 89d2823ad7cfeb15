/*
 * Prints the resident and peak memory from /proc/self/status next to the bytes held by the atlas
 * sheets, the glyph sheet, the asset cache's pictures and fonts, and the audio device's clips.
 * Picture sizes are estimated at 4 bytes per pixel and not read from any allocator. Each source is
 * checked before use: null sheets are passed over, the asset cache is read only when an instance
 * exists, and sounds only when an audio device is current. An absent part counts as 0 MB.
 */
#pragma once
// The resident memory of the running program and what its largest parts take, printed by the
// benchmarks that boot the sample world.

#include <cstdio>
#include <fstream>
#include <string>

#include "game/utils/ImageUtil.hpp"
#include "game/utils/system/TextRender.hpp"
#include "platform/app/AudioDevice.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"

namespace bench {

/// A line of /proc/self/status ("VmRSS", "VmHWM", ...) in kilobytes, or -1.
inline long statusKilobytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The prefix test with the colon keeps a field from matching a longer name that starts
        // with it. For "VmRSS:\t  123456 kB", the text after "VmRSS:" is "\t  123456 kB", and stol
        // skips the blanks and stops at the space, giving 123456.
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    // When the file cannot be opened or the field is missing, reportMemory divides -1 by 1024 and
    // prints -0.0 MB.
    return -1;
}

inline double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

inline void reportMemory(const char* where) {
    double sheets = 0;
    std::size_t held = 0;
    for (const auto& sheet : utils::ImageUtil::sources) {
        if (!sheet || !sheet->holdsPixels()) continue;   // let go after the OpenGL upload
        // At 4 bytes per pixel, a 1024 x 1024 sheet adds 4194304 bytes, which megabytes turns into
        // 4.0 MB.
        sheets += 4.0 * sheet->width() * sheet->height();
        ++held;
    }
    double glyphs = 0;
    if (const auto sheet = utils::system::TextRender::surfaceSource()) glyphs = 4.0 * sheet->width() * sheet->height();
    double cachedImages = 0, fonts = 0;
    if (platform::display::AssetAccess::hasInstance()) {
        cachedImages = static_cast<double>(platform::display::AssetAccess::instance().cachedImageBytes());
        fonts = static_cast<double>(platform::display::AssetAccess::instance().cachedFontBytes());
    }
    double sounds = 0;
    if (const auto* audio = platform::app::AudioDevice::current()) sounds = static_cast<double>(audio->clipBytes());
    // held counts only the sheets that still hold pixels, while sources.size() counts every entry,
    // null ones included, so "3 of 5" means two entries are freed or empty.
    std::printf("Memory in the %s: resident %.1f MB (peak %.1f MB); atlas sheets %zu of %zu held, %.1f MB of pixels; "
                "glyph sheet %.1f MB; other cached pictures %.1f MB; font files %.1f MB; sounds handed to the "
                "audio device %.1f MB\n",
                where, statusKilobytes("VmRSS") / 1024.0, statusKilobytes("VmHWM") / 1024.0, held,
                utils::ImageUtil::sources.size(), megabytes(sheets), megabytes(glyphs), megabytes(cachedImages),
                megabytes(fonts), megabytes(sounds));
    std::fflush(stdout);
}

}  // namespace bench
