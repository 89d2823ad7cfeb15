/*
 * Checks Crc32::of on text and on the same bytes in a vector against standard CRC-32 values read
 * as signed 32-bit ints. Cases include empty input, a single zero byte and a two-byte UTF-8
 * character.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Crc32.hpp"

using namespace platform::core;

namespace {

struct CrcCase {
    std::string text;
    std::uint32_t crc;
};

class Crc32Values : public testing::TestWithParam<CrcCase> {};

// Both overloads must give the same result for the same bytes.
TEST_P(Crc32Values, MatchesTheStandardChecksumAsSignedInt) {
    const CrcCase& c = GetParam();
    EXPECT_EQ(Crc32::of(c.text), static_cast<std::int32_t>(c.crc));
    const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(Crc32::of(bytes), static_cast<std::int32_t>(c.crc));
}

INSTANTIATE_TEST_SUITE_P(KnownValues, Crc32Values,
                         testing::Values(CrcCase{"", 0x00000000u}, CrcCase{"123456789", 0xCBF43926u},
                                         CrcCase{"a", 0xE8B7BE43u},
                                         CrcCase{"The quick brown fox jumps over the lazy dog", 0x414FA339u},
                                         CrcCase{std::string("\0", 1), 0xD202EF8Du},
                                         CrcCase{"\xC3\xA9", 0x0E048D3Eu}));

// 0xCBF43926 is 3421780262, and subtracting 2^32 gives -873187034.
TEST(Crc32, CheckValueIsNegativeAsSignedInt) { EXPECT_EQ(Crc32::of("123456789"), -873187034); }

}  // namespace
