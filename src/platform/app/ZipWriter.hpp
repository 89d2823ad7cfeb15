#pragma once
// Writes a ZIP archive in memory: each file deflated (or stored, when deflating does not make it
// smaller) with its CRC-32, UTF-8 names, one modification time for all files, and the central
// directory at the end. Without the 64-bit extensions: at most 65,535 files and 4 GiB in all.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/LocalDateTime.hpp"

namespace platform::app {

class ZipWriter {
public:
    /// Files get the given local date and time as their modification time.
    explicit ZipWriter(const core::LocalDateTime& modified = core::LocalDateTime::now());

    /// Adds a file; core::Error for an empty name or when the archive would be too large.
    void add(const std::string& name, std::span<const std::uint8_t> bytes);
    void add(const std::string& name, std::string_view text);
    std::size_t size() const { return entries_.size(); }

    /// The archive: the files in the order added, then the central directory.
    std::vector<std::uint8_t> finish() const;

    /// Compression method numbers of the format.
    static constexpr std::uint16_t STORED = 0;
    static constexpr std::uint16_t DEFLATED = 8;

private:
    struct Entry {
        std::string name;
        std::uint16_t method = STORED;
        std::uint32_t crc = 0;
        std::uint32_t size = 0;
        std::vector<std::uint8_t> data;   // as stored in the archive
    };

    std::uint16_t dosTime_ = 0;
    std::uint16_t dosDate_ = 0;
    std::vector<Entry> entries_;
    std::uint64_t total_ = 0;
};

}  // namespace platform::app
