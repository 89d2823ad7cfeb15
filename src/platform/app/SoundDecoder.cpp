/*
 * Turns a sound file held in memory into 16-bit PCM samples; decode chooses the reader from the
 * first four bytes and refuses anything else with an Error. The WAVE reader walks the RIFF chunks,
 * takes channels, rate and sample width from the "fmt " chunk and converts the first "data" chunk
 * after it. The Vorbis reader feeds vorbisfile from the byte span through read, seek and tell
 * callbacks and appends each decoded block. Both readers accept only one or two channels and stop
 * at kMaxSamples samples.
 */
#include "platform/app/SoundDecoder.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Error.hpp"

using platform::core::Error;

namespace platform::app {

namespace {

// A sound effect longer than this is refused (a damaged header could claim gigabytes).
constexpr std::size_t kMaxSamples = 48000u * 2u * 600u;

// Little-endian: the byte at `at` is lowest. Span indexing is unchecked, so at + 3 must lie inside
// b; decodeWave ensures this by requiring a whole 8-byte chunk header.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Bytes 0x34 0x12 give 0x1234; a caller casting to int16_t turns 0xFFFF into -1.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// False when fewer than four bytes remain at `at`, so a short input just fails the match.
bool startsWith(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// Reading from memory for vorbisfile.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Copies at most size * count bytes, fewer near the end, and returns the number of whole elements
// copied; at the end it returns 0, which vorbisfile takes as end of stream. It relies on
// memorySeek never moving `at` past the end.
size_t memoryRead(void* dst, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, f->bytes.size() - f->at);
    std::memcpy(dst, f->bytes.data() + f->at, n);
    f->at += n;
    return size ? n / size : 0;
}

// SEEK_SET keeps base 0. A target before the start or past the end returns -1 and leaves the
// position as it was.
int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->at);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
    f->at = static_cast<std::size_t>(to);
    return 0;
}

long memoryTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

}  // namespace

PcmSound SoundDecoder::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (startsWith(bytes, 0, "RIFF")) return decodeWave(bytes, name);
    if (startsWith(bytes, 0, "OggS")) return decodeVorbis(bytes, name);
    throw Error("Sound file " + name + " is neither a WAVE nor an Ogg Vorbis file");
}

PcmSound SoundDecoder::decodeWave(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (!startsWith(bytes, 0, "RIFF") || !startsWith(bytes, 8, "WAVE"))
        throw Error("Sound file " + name + " has no RIFF WAVE header");
    PcmSound out;
    int bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    // Each chunk is a 4-byte id, a 4-byte size and its body; a trailing partial header ends the
    // walk.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared with the bytes left rather than body + size, so a huge size cannot overflow the
        // sum.
        if (size > bytes.size() - body) throw Error("Sound file " + name + " has a chunk that runs past its end");
        if (startsWith(bytes, at, "fmt ")) {
            if (size < 16) throw Error("Sound file " + name + " has a short format chunk");
            const int format = le16(bytes, body);
            out.channels = le16(bytes, body + 2);
            out.rate = static_cast<int>(le32(bytes, body + 4));
            bits = le16(bytes, body + 14);
            if (format != 1) throw Error("Sound file " + name + " is not plain PCM (format " + std::to_string(format) + ")");
            if (out.channels < 1 || out.channels > 2)
                throw Error("Sound file " + name + " has " + std::to_string(out.channels) + " channels (1 or 2 are read)");
            if (bits != 8 && bits != 16)
                throw Error("Sound file " + name + " has " + std::to_string(bits) + "-bit samples (8 or 16 are read)");
            if (out.rate < 1000 || out.rate > 192000)
                throw Error("Sound file " + name + " has the sample rate " + std::to_string(out.rate));
            haveFormat = true;
        } else if (startsWith(bytes, at, "data")) {
            if (!haveFormat) throw Error("Sound file " + name + " has its data before its format");
            // 16-bit data of 10 bytes gives 5 samples; 8-bit data gives one sample per byte.
            const std::size_t count = bits == 16 ? size / 2 : size;
            if (count > kMaxSamples) throw Error("Sound file " + name + " is too long for a sound effect");
            // Drops a partial last frame: 5 stereo samples keep 4.
            out.samples.resize(count - count % static_cast<std::size_t>(out.channels));
            for (std::size_t i = 0; i < out.samples.size(); ++i) {
                // 8-bit samples are unsigned, 128 being silence: 0 gives -32768, 255 gives 32512.
                out.samples[i] = bits == 16 ? static_cast<std::int16_t>(le16(bytes, body + 2 * i))
                                            : static_cast<std::int16_t>((bytes[body + i] - 128) << 8);
            }
            return out;
        }
        // Odd-sized bodies carry a pad byte, so a 5-byte body puts the next header at body + 6.
        at = body + size + (size & 1);
    }
    // Reached when the headers run out before a data chunk.
    throw Error("Sound file " + name + " has no " + std::string(haveFormat ? "data" : "format") + " chunk");
}

PcmSound SoundDecoder::decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& name) {
    MemoryFile file{bytes};
    OggVorbis_File vf;
    // No close callback, since the MemoryFile is a local that owns nothing.
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        throw Error("Sound file " + name + " is no readable Ogg Vorbis stream");
    // Declared after the successful open, so ov_clear runs on every later return or throw.
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2)
        throw Error("Sound file " + name + " has an unsupported channel count");
    PcmSound out;
    out.channels = info->channels;
    out.rate = static_cast<int>(info->rate);
    char chunk[16384];
    int section = 0;
    for (;;) {
        // Asks for little-endian (0), 2-byte (2), signed (1) interleaved samples; n is a byte
        // count, 0 at the end and negative on error.
        const long n = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) throw Error("Sound file " + name + " is damaged (decoding error " + std::to_string(n) + ")");
        const std::size_t had = out.samples.size();
        // Checked before resizing, so an overlong stream never grows the buffer past the cap.
        if (had + static_cast<std::size_t>(n) / 2 > kMaxSamples)
            throw Error("Sound file " + name + " is too long for a sound effect");
        out.samples.resize(had + static_cast<std::size_t>(n) / 2);
        // Copies only whole 2-byte samples, matching the n / 2 just added.
        std::memcpy(out.samples.data() + had, chunk, static_cast<std::size_t>(n) & ~std::size_t{1});
    }
    return out;
}

}  // namespace platform::app
