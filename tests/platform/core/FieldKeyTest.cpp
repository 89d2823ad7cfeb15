#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FieldKey.hpp"

using platform::core::FieldKey;

namespace {

// The key is a compile-time constant where a saved field's declaration needs one.
static_assert(FieldKey::of("priority", "Float") == 0x3AD7EF98);
static_assert(FieldKey::of("active", "Bool") == static_cast<std::int32_t>(0xEA464D10u));

struct KeyCase {
    std::string name, typeName;
    std::uint32_t key;
};

TEST(FieldKey, MatchesTheKeysOfSavedRecords) {
    const std::vector<KeyCase> cases = {
        {"active", "Bool", 0xEA464D10},
        {"priority", "Float", 0x3AD7EF98},
        {"visible", "Bool", 0xEA6349BC},
        {"activeTexture", "Int", 0x367F303A},
        {"rawGridX", "Int", 0xF8F4F745},
        {"rawGridY", "Int", 0xF99E2DE4},
        {"types", "Array<String>", 0x394EEBD1},
        {"autoPos", "Bool", 0xDBEE0C2F},
        {"_solidX", "Int", 0x3FEFACE3},
        {"_solidY", "Int", 0xC098E382},
        {"_solidApplied", "Bool", 0x0C64BFFB},
        {"_isActive", "Bool", 0x1ED40879},
        {"temporarySolid", "Array<TemporarySolidType>", 0x36770E0D},
        {"canStayOn", "Array<String>", 0x36D73962},
        {"reverseGravity", "Bool", 0xDA0FEB96},
        {"gravityVector", "Int", 0x3F92E7BE},
        {"falling", "Bool", 0xD7C06F11},
        {"antiGravity", "Bool", 0x1D452516},
        {"pushableBy", "Array<Pusher>", 0x07A5C4E9},
        {"usable", "Bool", 0x3DC7E742},
        {"altUsable", "Bool", 0xC3F351CB},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldKey::of(c.name, c.typeName), static_cast<std::int32_t>(c.key)) << c.name << c.typeName;
        // Only the concatenation counts, not where the name ends.
        EXPECT_EQ(FieldKey::of(c.name + c.typeName, ""), static_cast<std::int32_t>(c.key));
    }
}

TEST(FieldKey, BitThirtyOneCopiesBitThirty) {
    // Bytes above 0x7F count as unsigned; every key has bit 31 equal to bit 30.
    for (const std::string& text : {std::string("\xFF\xFE"), std::string("\xC3\xA9t\xC3\xA9"), std::string("x")}) {
        auto key = static_cast<std::uint32_t>(FieldKey::of(text, "Int"));
        EXPECT_EQ(key >> 31, (key >> 30) & 1u) << text;
    }
    // Small hashes have bits 30 and 31 clear and pass unchanged: 1, then 1 * 223 + 2.
    EXPECT_EQ(FieldKey::of("\x01", ""), 1);
    EXPECT_EQ(FieldKey::of("\x01\x02", ""), 225);
    EXPECT_EQ(FieldKey::of("\xFF", ""), 255);
}

}  // namespace
