/*
 * Parses a ZIP archive held in memory into ArchiveFile entries. readArchive finds the end record
 * at a fixed distance from the end, walks the central directory, follows each entry to its local
 * header and data, and unpacks stored or deflated bytes, checking the size and CRC given in the
 * directory. le reads little-endian fields and rejects reads past the buffer, inflateRaw unpacks
 * into a buffer of the expected size, and namesOf lists the names. Any inconsistency throws
 * std::runtime_error.
 */
#pragma once
// Test helper: reads a ZIP archive the way an unpacking program does, from the end-of-directory
// record through the central directory to each local header, and inflates the files, checking
// sizes and CRC-32. Shared by the tests of the crash reporter and the end-to-end tests.

#include <zlib.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace archive_test {

// One entry as its central directory record describes it; the method, time and date are kept as
// raw values.
struct ArchiveFile {
    std::string name;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::vector<std::uint8_t> bytes;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Reads `size` bytes (1 to 4) at `at` as little-endian, shifting in from the last byte down: the
// bytes 34 12 give 0x1234.
inline std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > b.size()) throw std::runtime_error("archive: read past the end");
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Window bits of -15 select raw deflate with no zlib header, as ZIP stores it. A stream that
// unpacks to more than `expected` bytes cannot reach Z_STREAM_END and fails, and a shorter one
// fails the produced count.
inline std::vector<std::uint8_t> inflateRaw(const std::uint8_t* data, std::size_t size, std::size_t expected) {
    std::vector<std::uint8_t> out(expected);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("archive: inflateInit2");
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != expected) throw std::runtime_error("archive: bad deflate data");
    return out;
}

/// The files in central-directory order; std::runtime_error for anything malformed.
inline std::vector<ArchiveFile> readArchive(const std::vector<std::uint8_t>& b) {
    if (b.size() < 22) throw std::runtime_error("archive: too short");
    // The end record is taken to be the last 22 bytes, so an archive with a comment fails the
    // signature check.
    const std::size_t end = b.size() - 22;   // no archive comment
    if (le(b, end, 4) != 0x06054b50) throw std::runtime_error("archive: no end-of-directory record");
    // Offset 10 holds the total number of entries and offset 16 the start of the central
    // directory.
    const std::uint32_t count = le(b, end + 10, 2);
    std::size_t at = le(b, end + 16, 4);
    std::vector<ArchiveFile> files;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (le(b, at, 4) != 0x02014b50) throw std::runtime_error("archive: bad central header");
        ArchiveFile f;
        f.method = static_cast<std::uint16_t>(le(b, at + 10, 2));
        f.dosTime = static_cast<std::uint16_t>(le(b, at + 12, 2));
        f.dosDate = static_cast<std::uint16_t>(le(b, at + 14, 2));
        const std::uint32_t crc = le(b, at + 16, 4);
        const std::uint32_t packed = le(b, at + 20, 4);
        const std::uint32_t size = le(b, at + 24, 4);
        const std::uint32_t nameLength = le(b, at + 28, 2);
        const std::uint32_t extra = le(b, at + 30, 2);
        const std::uint32_t comment = le(b, at + 32, 2);
        const std::uint32_t local = le(b, at + 42, 4);
        if (at + 46 + nameLength > b.size()) throw std::runtime_error("archive: name past the end");
        f.name.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 46),
                      b.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameLength));
        // Moves to the next central header, past the variable-length name, extra and comment
        // fields.
        at += 46 + nameLength + extra + comment;

        if (le(b, local, 4) != 0x04034b50) throw std::runtime_error("archive: bad local header");
        // The local header has its own name and extra lengths (offsets 26 and 28), which may
        // differ from the central ones, so the data offset is computed from the local header.
        const std::size_t data = local + 30 + le(b, local + 26, 2) + le(b, local + 28, 2);
        if (data + packed > b.size()) throw std::runtime_error("archive: data past the end");
        if (f.method == 0) {
            f.bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(data),
                           b.begin() + static_cast<std::ptrdiff_t>(data + packed));
        } else if (f.method == 8) {
            f.bytes = inflateRaw(b.data() + data, packed, size);
        } else {
            throw std::runtime_error("archive: unknown method");
        }
        // For stored entries the packed count is the byte count, so it must equal the unpacked
        // size given in the directory.
        if (f.bytes.size() != size) throw std::runtime_error("archive: size mismatch");
        // zlib's crc32 is started from 0 over the unpacked bytes and compared with the directory's
        // CRC.
        if (static_cast<std::uint32_t>(crc32(0L, f.bytes.data(), static_cast<uInt>(f.bytes.size()))) != crc) {
            throw std::runtime_error("archive: CRC mismatch in " + f.name);
        }
        files.push_back(std::move(f));
    }
    return files;
}

inline std::vector<std::string> namesOf(const std::vector<ArchiveFile>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    return names;
}

}  // namespace archive_test
