/*
 * Checks how Constants fills its two static tables from parsed relaxed JSON. TILE_TYPES maps a
 * tile id, computed from a tileset column and row, to a list of type names. OBJECT_DATA maps an
 * object id to an ObjectInitData that holds a module class and argument values. The first fixture
 * empties both tables around each case and collects trace output, because the tables are globals
 * shared by every test. A second fixture points AssetAccess at a temporary folder, so the Boot
 * steps read real files and put the file name in their parse errors.
 */
#include "game/Constants.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/ObjectInitData.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::core::Value;
using platform::formats::RelaxedJson;

namespace {

/// Empty tables and collected trace messages for every case.
class ConstantsTables : public ::testing::Test {
protected:
    // The tables are static, so each case starts by clearing them. The trace hook stores each
    // message as text, so cases can compare the exact lines Constants emits.
    void SetUp() override {
        Constants::TILE_TYPES.clear();
        Constants::OBJECT_DATA.clear();
        platform::core::TraceLog::setOutput(
            [this](const Value& message, const platform::core::TracePosition*) { traces.push_back(message.toText()); });
    }
    // Detaches the hook first, because the lambda captures this fixture and must not outlive it.
    // Then it empties the tables for whichever test runs next.
    void TearDown() override {
        platform::core::TraceLog::setOutput(nullptr);
        Constants::TILE_TYPES.clear();
        Constants::OBJECT_DATA.clear();
    }
    // Both helpers pass a fixed file name, which the error cases expect at the start of every
    // message.
    void tiles(const std::string& json) { Constants::addTileTypes(RelaxedJson::parse(json), "tiles.json"); }
    void objects(const std::string& json) { Constants::addObjectData(RelaxedJson::parse(json), "objects.json"); }

    // Trace messages in arrival order; only the looping cases clear them between rounds.
    std::vector<std::string> traces;
};

// The id is column + 32 × row + 1, so [31, 0] gives 32 and [0, 1] gives 33. A one-element pair
// such as [5] reads as row 0 and gives 6. [2.9, 1] drops the fraction and gives 2 + 32 + 1 = 35.
TEST_F(ConstantsTables, TileIdsComeFromTheTilesetColumnAndRow) {
    tiles("[{tiles: [[0, 0], [31, 0], [0, 1], [5], [2.9, 1]], types: [ground]}]");
    for (int id : {1, 32, 33, 6, 35}) {
        ASSERT_TRUE(Constants::TILE_TYPES.contains(id)) << id;
        EXPECT_EQ(Constants::TILE_TYPES[id], std::vector<std::string>{"ground"}) << id;
    }
    EXPECT_EQ(Constants::TILE_TYPES.size(), 5u);
}

// Across entries a type is added only if the tile lacks it: tile [1, 0] (id 2) gets a and b, then
// only c from [b, c]. Within one entry the list is copied as written, so [a, a] stays doubled for
// id 3, and the later [a] adds nothing.
TEST_F(ConstantsTables, TileTypesMergeWithoutRepeatsButKeepAnEntrysOwnRepeats) {
    tiles(R"([
        {tiles: [[1, 0]], types: [a, b]}
        {tiles: [[1, 0]], types: [b, c]}
        {tiles: [[2, 0]], types: [a, a]}
        {tiles: [[2, 0]], types: [a]}
    ])");
    EXPECT_EQ(Constants::TILE_TYPES[2], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Constants::TILE_TYPES[3], (std::vector<std::string>{"a", "a"}));
}

// Adding b to id 1 must leave id 2 at [a], which would fail if the tiles of one entry shared a
// single list.
TEST_F(ConstantsTables, EachTileOfAnEntryGetsItsOwnList) {
    tiles("[{tiles: [[0, 0], [1, 0]], types: [a]}, {tiles: [[0, 0]], types: [b]}]");
    EXPECT_EQ(Constants::TILE_TYPES[1], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Constants::TILE_TYPES[2], (std::vector<std::string>{"a"}));
}

// Objects use a one-based row: id = column + 32 × (row − 1). So [32, 1] gives 32, [1, 2] gives 33,
// and [3.7, 2] truncates to 3 + 32 = 35. A null or absent module gives a null class, and absent
// data gives no arguments.
TEST_F(ConstantsTables, ObjectIdsComeFromTheOneBasedRow) {
    objects(R"([
        {pos: [1, 1], module: "modules.base.GridModule"}
        {pos: [32, 1], module: null, data: [player]}
        {pos: [1, 2]}
        {pos: [3.7, 2], data: [1]}
    ])");
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(1));
    EXPECT_EQ(Constants::OBJECT_DATA[1]->module, platform::core::ClassRegistry::findClass("modules.base.GridModule"));
    EXPECT_TRUE(Constants::OBJECT_DATA[1]->args.empty());
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(32));
    EXPECT_EQ(Constants::OBJECT_DATA[32]->module, nullptr);
    EXPECT_EQ(Constants::OBJECT_DATA[32]->args, std::vector<Value>{Value("player")});
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(33));
    EXPECT_EQ(Constants::OBJECT_DATA[33]->module, nullptr);
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(35));
    EXPECT_EQ(Constants::OBJECT_DATA.size(), 4u);
}

// Only text that starts with @ is read as an enum reference, resolved through the Direction enum
// info. The empty text, and text with @ further in, pass through unchanged, as do numbers,
// booleans and null. None of them may produce a trace.
TEST_F(ConstantsTables, ArgumentsFollowTheEnumAndTextRules) {
    const auto& direction = platform::core::EnumTraits<utils::structs::Direction>::info();
    struct Case {
        std::string element;
        Value expected;
    };
    const std::vector<Case> cases = {
        {"'@utils.struct.Direction.Left'", direction.make("Left")},
        {"'@utils.struct.Direction.Down'", direction.make("Down")},
        {"''", Value("")},
        {"'a@utils.struct.Direction.Left'", Value("a@utils.struct.Direction.Left")},
        {"3", Value(3)},
        {"2.5", Value(2.5)},
        {"true", Value(true)},
        {"null", Value()},
    };
    for (const auto& c : cases) {
        // Cleared per case so that id 1 always holds the entry just parsed.
        Constants::OBJECT_DATA.clear();
        objects("[{pos: [1, 1], data: [" + c.element + "]}]");
        ASSERT_EQ(Constants::OBJECT_DATA[1]->args.size(), 1u) << c.element;
        EXPECT_EQ(Constants::OBJECT_DATA[1]->args[0], c.expected) << c.element;
    }
    EXPECT_TRUE(traces.empty());
}

// An unknown enum type, a bare @, and an @ with no type part are each traced once and replaced by
// null. The following argument 3 therefore stays in second place.
TEST_F(ConstantsTables, AnUnknownEnumIsTracedAndKeepsItsPlaceAsNull) {
    for (const std::string text : {"@utils.struct.Nowhere.Left", "@", "@Left"}) {
        traces.clear();
        Constants::OBJECT_DATA.clear();
        objects("[{pos: [2, 1], module: modules.base.GridModule, data: ['" + text + "', 3]}]");
        ASSERT_TRUE(Constants::OBJECT_DATA.contains(2)) << text;
        EXPECT_EQ(Constants::OBJECT_DATA[2]->args, (std::vector<Value>{Value(), Value(3)})) << text;
        EXPECT_EQ(traces, std::vector<std::string>{"Can't find enum: " + text});
    }
}

// A known enum with a value it lacks throws instead of tracing. The message gives the zero-based
// index of the entry, here 1 for the second.
TEST_F(ConstantsTables, AnEnumValueThatDoesNotExistNamesTheEntry) {
    try {
        objects("[{pos: [1, 1]}, {pos: [2, 1], data: ['@utils.struct.Direction.Sideways']}]");
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("objects.json, entry 1"), std::string::npos) << e.what();
    }
}

// An entry with a non-null cl is reported with its class name and position and then skipped, so id
// 3 + 32 = 35 is absent. cl: null counts as no cl, so [4, 2] still yields 36.
TEST_F(ConstantsTables, NotReadyEntriesAreTracedAndLeftOut) {
    objects("[{pos: [3, 2], cl: Lever, module: modules.base.GridModule}, {pos: [4, 2], cl: null}]");
    EXPECT_FALSE(Constants::OBJECT_DATA.contains(35));
    EXPECT_TRUE(Constants::OBJECT_DATA.contains(36));
    EXPECT_EQ(traces, std::vector<std::string>{"NOT READY: Lever; [3, 2]"});
}

// The table leaves them out without a word; the room builder traces the object when it meets one.
TEST_F(ConstantsTables, MissingClassesAreLeftOutSilently) {
    objects("[{pos: [5, 1], module: modules.base.GridModule}, {pos: [5, 1], module: objects.NoSuchThing}]");
    // The second entry shares id 5 but names a class the registry lacks, so it is dropped and
    // cannot replace the first.
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(5));
    EXPECT_EQ(Constants::OBJECT_DATA[5]->module, platform::core::ClassRegistry::findClass("modules.base.GridModule"));
    EXPECT_TRUE(traces.empty());
}

// Entries are applied in order, and a repeated id overwrites the earlier one, unlike tile types,
// which merge.
TEST_F(ConstantsTables, ALaterEntryOfTheSameIdReplacesTheEarlier) {
    objects("[{pos: [1, 1], data: [1]}, {pos: [1, 1], data: [2]}]");
    EXPECT_EQ(Constants::OBJECT_DATA[1]->args, std::vector<Value>{Value(2)});
}

// Messages are compared whole: the file name, then the zero-based entry index when one entry is at
// fault, then what was wrong. For example, types must be texts, each tile must be a list, and a
// module must be a class name, not a number.
TEST_F(ConstantsTables, MalformedEntriesNameTheFileAndEntry) {
    struct Case {
        bool tileTable;
        std::string json;
        std::string error;
    };
    const std::vector<Case> cases = {
        {true, "{}", "tiles.json: the tile configuration must be a list"},
        {true, "[{types: [a]}]", "tiles.json, entry 0: \"tiles\" must be a list"},
        {true, "[{tiles: [[0, 0]], types: [a]}, {tiles: [[0, 0]]}]", "tiles.json, entry 1: \"types\" must be a list"},
        {true, "[{tiles: [3], types: [a]}]", "tiles.json, entry 0: every tile must be a pair [x, y]"},
        {true, "[{tiles: [[0, 0]], types: [1]}]", "tiles.json, entry 0: \"types\" must hold texts only"},
        {true, "[5]", "tiles.json, entry 0: an entry must be an object"},
        {false, "[{module: x}]", "objects.json, entry 0: \"pos\" must be a list"},
        {false, "[{pos: [1, 1], data: 4}]", "objects.json, entry 0: \"data\" must be a list"},
        {false, "[{pos: [1, 1], module: 4}]", "objects.json, entry 0: \"module\" must be a class name"},
    };
    for (const auto& c : cases) {
        try {
            c.tileTable ? tiles(c.json) : objects(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.json;
        }
    }
}

// ClassRegistry::create builds an ObjectInitData from a class value and an array value, in that
// order, and the result matches the values passed.
TEST_F(ConstantsTables, ObjectInitDataIsMadeByName) {
    const Value args[] = {Value(platform::core::ClassRegistry::findClass("modules.base.GridModule")),
                          Value::array({Value(1), Value("a")})};
    auto made = std::dynamic_pointer_cast<ObjectInitData>(platform::core::ClassRegistry::create("ObjectInitData", args));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->module, platform::core::ClassRegistry::findClass("modules.base.GridModule"));
    EXPECT_EQ(made->args, (std::vector<Value>{Value(1), Value("a")}));
}

/// The boot steps read the two files of the asset folder.
class ConstantsBootSteps : public ConstantsTables {
protected:
    // A fresh folder under the system temp directory holds an assets subfolder. remove_all first
    // clears anything an earlier run left behind.
    void SetUp() override {
        ConstantsTables::SetUp();
        root = (std::filesystem::temp_directory_path() / "pellmoor_constants_boot").string();
        std::filesystem::remove_all(root);
        platform::core::FileAccess::createDirectory(root + "/assets");
        platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root));
    }
    // Clears the AssetAccess instance before deleting the folder it points at, then lets the base
    // fixture clear the tables and the trace hook.
    void TearDown() override {
        platform::display::AssetAccess::setInstance(nullptr);
        std::filesystem::remove_all(root);
        ConstantsTables::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        platform::core::FileAccess::writeText(root + "/assets/" + name, text);
    }
    std::string root;
};

// The tile file begins with a line comment, which the relaxed parser accepts. Tile [2, 0] becomes
// id 3, and the object's enum text resolves to Direction Up.
TEST_F(ConstantsBootSteps, StepsFillTheTablesFromTheAssetFiles) {
    write("tileConfig.json", "// tiles\n[{tiles: [[2, 0]], types: [ground]}]");
    write("objectConfig.json", "[{pos: [1, 1], module: modules.base.GridModule, data: ['@utils.struct.Direction.Up']}]");
    Boot::bootTiles();
    Boot::bootObjects();
    EXPECT_EQ(Constants::TILE_TYPES[3], std::vector<std::string>{"ground"});
    ASSERT_TRUE(Constants::OBJECT_DATA.contains(1));
    EXPECT_EQ(Constants::OBJECT_DATA[1]->args,
              std::vector<Value>{platform::core::EnumTraits<utils::structs::Direction>::info().make("Up")});
}

// The missing closing bracket makes parsing fail, and the error text must begin with the asset
// path and a colon.
TEST_F(ConstantsBootSteps, ASyntaxErrorNamesTheFile) {
    write("tileConfig.json", "[{tiles: [[2, 0]], types: [ground]}");
    try {
        Boot::bootTiles();
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("assets/tileConfig.json: ", 0), 0u) << e.what();
    }
    EXPECT_THROW(Boot::bootObjects(), platform::core::Error);  // no such file
}

}  // namespace
