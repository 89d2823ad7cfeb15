// The level objects' shared property readers: integers by the map data's rule, presence flags,
// condition lists split and trimmed, and the refusal key of an artefact.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/modules/LevelObjectUtil.hpp"

namespace {

using modules::LevelObjectUtil;
using modules::PropertyTable;

// integer parses decimal or 0x-prefixed hex. "low", the empty string and an absent key all give 0.
// " -3px" gives -3, so a leading space and letters after the digits are accepted.
TEST(LevelObjectUtil, IntegerPropertiesReadDecimalOrHexAndFallBackWhenAbsentOrNotANumber) {
    const PropertyTable properties = {{"a", "12"}, {"b", "0x1F"}, {"c", "low"}, {"d", " -3px"}, {"e", ""}};
    struct Case {
        const char* key;
        int value;
    };
    for (const Case& c : {Case{"a", 12}, Case{"b", 31}, Case{"c", 0}, Case{"d", -3}, Case{"e", 0}, Case{"none", 0}}) {
        EXPECT_EQ(LevelObjectUtil::integer(properties, c.key), c.value) << c.key;
    }
    // The third argument replaces 0 as the fallback for an absent key.
    EXPECT_EQ(LevelObjectUtil::integer(properties, "none", 5), 5);
    EXPECT_TRUE(LevelObjectUtil::has(properties, "e"));
    EXPECT_FALSE(LevelObjectUtil::has(properties, "none"));
    // A key with an empty value is still present: has() is true and text() gives the empty string,
    // while an absent key gives nullopt.
    EXPECT_EQ(LevelObjectUtil::text(properties, "e"), std::optional<std::string>(""));
    EXPECT_EQ(LevelObjectUtil::text(properties, "none"), std::nullopt);
}

TEST(LevelObjectUtil, ConditionListsAreSplitAtCommasAndTrimmed) {
    const PropertyTable properties = {{"one", "memo:x"}, {"two", " memo:a ,\tweapon:Hook "}, {"gap", "a,,b"}};
    using List = std::vector<std::string>;
    EXPECT_EQ(LevelObjectUtil::conditionList(properties, "one"), List{"memo:x"});
    EXPECT_EQ(LevelObjectUtil::conditionList(properties, "two"), (List{"memo:a", "weapon:Hook"}));
    // Empty pieces between adjacent commas are kept as empty strings.
    EXPECT_EQ(LevelObjectUtil::conditionList(properties, "gap"), (List{"a", "", "b"}));
    EXPECT_EQ(LevelObjectUtil::conditionList(properties, "none"), std::nullopt);
    // conditionsHold treats a missing list as satisfied.
    EXPECT_TRUE(LevelObjectUtil::conditionsHold(std::nullopt)) << "an absent list passes";
}

TEST(LevelObjectUtil, TheRefusalKeyOfAnArtefactIsItsNameInCapitals) {
    EXPECT_EQ(LevelObjectUtil::needId("Lamp"), "#NEED_LAMP");
    // Letters are changed to capitals, and the space stays as it is.
    EXPECT_EQ(LevelObjectUtil::needId("Rocket Gun"), "#NEED_ROCKET GUN");
    const auto key = LevelObjectUtil::lockItem({});
    EXPECT_EQ(key.item.kind(), utils::structs::InventoryItem::Kind::TKey);
    EXPECT_EQ(key.needId, "#NEED_KEY");
}

}  // namespace
