/*
 * Builds a ZIP archive in memory in two phases. add() checks the limits, computes each file's
 * CRC-32, deflates it and keeps whichever of the deflated or raw bytes is shorter, while tracking
 * the size the archive will reach. finish() then lays out each local header with its data, the
 * central directory repeating each header with the offset of its local copy, and the
 * end-of-directory record. The shared DOS time and date are computed once in the constructor.
 */
#include "platform/app/ZipWriter.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/core/Error.hpp"

namespace platform::app {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;         // 2.0: deflate
constexpr std::uint16_t kUtf8Names = 0x0800;   // general purpose flag bit 11

// Little-endian, as every number in the format is, and only the low 16 bits of v are written.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

/// Raw deflate (no zlib header), as the format stores it.
std::vector<std::uint8_t> deflateRaw(std::span<const std::uint8_t> bytes) {
    z_stream z{};
    // A window-bits value of -15 asks zlib for raw deflate with a 32 KiB window and no zlib header
    // or checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw core::Error("Could not start the deflate compressor");
    }
    // deflateBound sizes the buffer so that one Z_FINISH call can complete the stream, and the
    // buffer is then cut to what was written.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const std::size_t written = z.total_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw core::Error("Could not deflate a file of the archive");
    out.resize(written);
    return out;
}

}  // namespace

ZipWriter::ZipWriter(const core::LocalDateTime& t) {
    // MS-DOS date and time: years from 1980, months from 1, seconds halved.
    const int year = std::clamp(t.year, 1980, 2107);
    // The year keeps 7 bits above the month, hence the clamp to 1980..2107, so a year of 2000 puts
    // 20 there. t.month gets 1 added, so it counts from 0.
    dosDate_ = static_cast<std::uint16_t>(((year - 1980) << 9) | ((t.month + 1) << 5) | t.day);
    // Seconds are stored halved in 5 bits, so 13:45:31 becomes (13 << 11) | (45 << 5) | 15.
    dosTime_ = static_cast<std::uint16_t>((t.hours << 11) | (t.minutes << 5) | (t.seconds / 2));
}

void ZipWriter::add(const std::string& name, std::string_view text) {
    add(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void ZipWriter::add(const std::string& name, std::span<const std::uint8_t> bytes) {
    if (name.empty()) throw core::Error("A file of an archive needs a name");
    if (name.size() > 0xFFFF) throw core::Error("The name of an archive file is too long");
    if (entries_.size() >= 0xFFFF) throw core::Error("Too many files for an archive");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw core::Error("The file \"" + name + "\" is too large for an archive");
    }
    Entry e;
    e.name = name;
    e.size = static_cast<std::uint32_t>(bytes.size());
    // The CRC is of the original bytes, which readers check after inflating.
    e.crc = static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    std::vector<std::uint8_t> packed = deflateRaw(bytes);
    // Deflating empty or incompressible input does not make it smaller, so such files stay STORED
    // with their raw bytes.
    if (packed.size() < bytes.size()) {
        e.method = DEFLATED;
        e.data = std::move(packed);
    } else {
        e.data.assign(bytes.begin(), bytes.end());
    }
    // Each file costs a 30-byte local header, a 46-byte central header, its name twice and its
    // stored data, so a 5-byte name with 100 stored bytes adds 186. The 22-byte end record is
    // counted only in the check.
    const std::uint64_t grown = total_ + 30 + 46 + 2 * name.size() + e.data.size();
    if (grown + 22 > std::numeric_limits<std::uint32_t>::max()) throw core::Error("The archive would be too large");
    total_ = grown;
    entries_.push_back(std::move(e));
}

std::vector<std::uint8_t> ZipWriter::finish() const {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total_) + 22);
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : entries_) {
        // Each local header's offset is kept for that file's central directory entry.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, kLocalHeader);
        put16(out, kVersion);
        put16(out, kUtf8Names);
        put16(out, e.method);
        put16(out, dosTime_);
        put16(out, dosDate_);
        put32(out, e.crc);
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put32(out, e.size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);   // no extra field
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    const auto directoryStart = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        put32(out, kCentralHeader);
        put16(out, kVersion);   // made by
        put16(out, kVersion);   // needed
        put16(out, kUtf8Names);
        put16(out, e.method);
        put16(out, dosTime_);
        put16(out, dosDate_);
        put32(out, e.crc);
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put32(out, e.size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);   // extra field
        put16(out, 0);   // comment
        put16(out, 0);   // disk
        put16(out, 0);   // internal attributes
        put32(out, 0);   // external attributes
        put32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size() - directoryStart);
    put32(out, kEndOfDirectory);
    put16(out, 0);
    put16(out, 0);
    // The entries on this disk and the total are the same count, since the archive is written as a
    // single disk.
    put16(out, static_cast<std::uint32_t>(entries_.size()));
    put16(out, static_cast<std::uint32_t>(entries_.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);   // comment
    return out;
}

}  // namespace platform::app
