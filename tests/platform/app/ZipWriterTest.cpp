// The crash report's archive: what the writer packs, an unpacking program reads back.
#include <gtest/gtest.h>

#include <random>

#include "platform/app/ArchiveReader.hpp"
#include "platform/app/ZipWriter.hpp"
#include "platform/core/Error.hpp"

using platform::app::ZipWriter;

namespace {

// The fixed seed 7 gives the same bytes on every run. Random bytes do not shrink under deflate, so
// the writer should store them.
std::vector<std::uint8_t> noise(std::size_t n) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(random());
    return v;
}

// Months are zero-based here, so 0 must be written to the archive as month 1.
platform::core::LocalDateTime moment() {
    platform::core::LocalDateTime t;
    t.year = 2024;
    t.month = 0;   // January
    t.day = 5;
    t.hours = 9;
    t.minutes = 7;
    t.seconds = 3;
    return t;
}

}  // namespace

// Files must come back in the order added, each with the method the writer chose: deflate when it
// shrinks the data, stored otherwise.
TEST(ZipWriter, FilesComeBackWithTheirNamesContentsAndOrder) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::uint16_t method;   // what the writer should choose
    };
    const std::string text(5000, 'a');
    const std::vector<Case> cases = {
        {"log.txt", std::vector<std::uint8_t>(text.begin(), text.end()), ZipWriter::DEFLATED},   // shrinks
        {"screenshot.png", noise(3000), ZipWriter::STORED},                                     // does not
        {"data.sav", {}, ZipWriter::STORED},                                                    // empty
        {"dir/ünï.txt", {'x'}, ZipWriter::STORED},                                              // UTF-8 name
    };
    ZipWriter zip(moment());
    for (const auto& c : cases) zip.add(c.name, c.bytes);
    // finish returns the archive bytes, which readArchive parses into its entries.
    const auto files = archive_test::readArchive(zip.finish());
    ASSERT_EQ(files.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(files[i].name, cases[i].name);
        EXPECT_EQ(files[i].bytes, cases[i].bytes);
        EXPECT_EQ(files[i].method, cases[i].method);
    }
}

TEST(ZipWriter, StampsTheLocalTimeInMsDosForm) {
    ZipWriter zip(moment());
    zip.add("a", std::string_view("b"));
    const auto files = archive_test::readArchive(zip.finish());
    ASSERT_EQ(files.size(), 1u);
    // MS-DOS date: year-1980 from bit 9, month 1..12 from bit 5, day in the low bits. Here 44<<9 |
    // 1<<5 | 5 = 22528+32+5 = 22565.
    EXPECT_EQ(files[0].dosDate, ((2024 - 1980) << 9) | (1 << 5) | 5);
    // MS-DOS time: hours from bit 11, minutes from bit 5, and seconds halved and rounded down, so
    // 3 s becomes 1. That gives 18432+224+1 = 18657.
    EXPECT_EQ(files[0].dosTime, (9 << 11) | (7 << 5) | 1);   // seconds halved
}

// An archive with no entries still parses, as an empty list.
TEST(ZipWriter, AnEmptyArchiveIsValid) {
    EXPECT_TRUE(archive_test::readArchive(ZipWriter(moment()).finish()).empty());
}

TEST(ZipWriter, RefusesAFileWithoutName) {
    ZipWriter zip(moment());
    // The empty name throws, and nothing is added, so size stays 0.
    EXPECT_THROW(zip.add("", std::string_view("x")), platform::core::Error);
    EXPECT_EQ(zip.size(), 0u);
}
