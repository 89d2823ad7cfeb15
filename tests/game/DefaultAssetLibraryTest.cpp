// The asset library: the manifest in the working directory, the built-in entries, existence by
// kind, reading from the program's folder, a missing or damaged manifest, and the live reload.
#include <gtest/gtest.h>

#include <fstream>

#include "game/DefaultAssetLibrary.hpp"
#include "game/MainTestSupport.hpp"
#include "platform/app/AppTimer.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TextSerializer.hpp"

using platform::core::Value;
namespace fs = std::filesystem;

namespace {

// One manifest entry as the tests write it: the id an asset is asked for by, the file path taken
// relative to the program folder, and the kind name.
struct Record {
    std::string id, path, type;
};

// Each test gets a fresh scratch directory with a "program" folder as the library's root. Relative
// paths such as "manifest" and "program/e.txt" land in that scratch directory, so "program/e.txt"
// is the same file as root / "e.txt".
class DefaultAssetLibraryTest : public ::testing::Test {
public:
    // The trace hook is installed before any library is built because the library reports manifest
    // problems while it is being constructed. Every trace is kept as text so the tests can compare
    // warnings word for word.
    void SetUp() override {
        scratch = std::make_unique<main_test::ScratchDirectory>("assets");
        root = scratch->path() / "program";
        fs::create_directories(root / "data");
        traces.clear();
        // The lambda writes into this fixture's traces. TearDown clears the output so that no
        // later trace reaches a destroyed fixture.
        platform::core::TraceLog::setOutput([this](const Value& v, const platform::core::TracePosition*) {
            traces.push_back(v.toText());
        });
        main_test::resetGameStatics();
    }
    // Trace output and clock go back to their empty defaults before the scratch directory is
    // deleted. The damaged-manifest test calls TearDown and SetUp itself to start each case
    // afresh.
    void TearDown() override {
        platform::core::TraceLog::setOutput({});
        platform::app::AppTimer::setClock({});
        scratch.reset();
    }

    // Builds a serialised list of objects, each with text fields id, path and type, which is the
    // shape the library reads its manifest in.
    static std::string manifestText(const std::vector<Record>& records) {
        std::vector<Value> list;
        for (const Record& r : records) {
            list.push_back(Value::object({{"id", Value(r.id)}, {"path", Value(r.path)}, {"type", Value(r.type)}}));
        }
        return platform::formats::TextSerializer::run(Value::array(std::move(list)));
    }
    static void write(const fs::path& file, const std::string& text) {
        // A bare name such as "manifest" has an empty parent path, so "." is passed to
        // create_directories instead.
        fs::create_directories(file.parent_path().empty() ? fs::path(".") : file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Watching is off by default, so only the reload tests start the manifest timer.
    std::unique_ptr<DefaultAssetLibrary> library(bool liveReload = false) {
        return std::make_unique<DefaultAssetLibrary>(root.string(), liveReload);
    }

    std::unique_ptr<main_test::ScratchDirectory> scratch;
    fs::path root;
    std::vector<std::string> traces;
};

}  // namespace

TEST_F(DefaultAssetLibraryTest, TheManifestMapsIdsToFilesInTheProgramsFolder) {
    write("manifest", manifestText({{"assets/globalConfig.json", "data/global.json", "TEXT"},
                                    {"assets/sfx/click.wav", "data/click.wav", "SOUND"}}));
    // Paths in the manifest resolve against root, so this file is the one read, while the
    // working-directory copy written next is ignored.
    write(root / "data/global.json", "{\"entryPoint\": \"start\"}");
    write("data/global.json", "the working directory's copy is not read");
    auto lib = library();
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(lib->pathOf("assets/globalConfig.json"), "data/global.json");
    EXPECT_EQ(lib->kindOf("assets/sfx/click.wav"), "SOUND");
    EXPECT_EQ(lib->getText("assets/globalConfig.json"), "{\"entryPoint\": \"start\"}");
    // The root is reported with a trailing "/" appended.
    EXPECT_EQ(lib->rootPath(), root.string() + "/");
}

TEST_F(DefaultAssetLibraryTest, ExistsAcceptsAKindByTheRulesOfTheKinds) {
    write("manifest", manifestText({{"t", "t", "TEXT"},
                                    {"b", "b", "BINARY"},
                                    {"i", "i", "IMAGE"},
                                    {"s", "s", "SOUND"},
                                    {"m", "m", "MUSIC"},
                                    {"f", "f", "FONT"}}));
    auto lib = library();
    struct Case {
        std::string id, kind;
        bool exists;
    };
    // From these cases: TEXT and BINARY accept each other, and TEXT also accepts no kind. IMAGE
    // accepts only IMAGE, SOUND and MUSIC accept each other, and FONT accepts FONT and BINARY. An
    // unknown id exists under no kind.
    const std::vector<Case> cases = {
        {"t", "TEXT", true},   {"t", "IMAGE", false}, {"t", "", true},      {"t", "BINARY", true},
        {"b", "TEXT", true},   {"b", "IMAGE", false}, {"b", "BINARY", true}, {"i", "IMAGE", true},
        {"i", "TEXT", false},  {"s", "MUSIC", true},  {"m", "SOUND", true}, {"m", "FONT", false},
        {"f", "FONT", true},   {"f", "BINARY", true}, {"nothing", "", false}, {"nothing", "BINARY", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " as " + (c.kind.empty() ? "no kind" : c.kind));
        EXPECT_EQ(lib->exists(c.id, c.kind), c.exists);
    }
    // MUSIC counts as SOUND, so both come back, in manifest order.
    EXPECT_EQ(lib->list("SOUND"), (std::vector<std::string>{"s", "m"}));
}

TEST_F(DefaultAssetLibraryTest, BuiltInEntriesComeFirstAndAlwaysWin) {
    const std::string font = "assets/gui/fonts/SourceHanSansSC-Normal.otf";
    // The manifest tries to relist the built-in font as TEXT at another path. The expectations
    // below show the built-in entry is left untouched.
    write("manifest", manifestText({{font, "elsewhere.otf", "TEXT"}, {"a", "a.txt", "TEXT"}}));
    write(root / font, "outline font bytes");
    auto lib = library();
    std::vector<std::string> expected = {font, "assets/pf_ronda_seven.ttf"};
    for (const auto& id : DefaultAssetLibrary::builtInImages()) expected.push_back(id);
    expected.push_back("font/04B_03__.ttf");
    expected.push_back("a");
    EXPECT_EQ(lib->list(), expected);
    // 13 = the font, the ronda font, the built-in images, the bitmap font and "a". That leaves
    // nine built-in images, and the manifest's copy of the font id adds no entry.
    EXPECT_EQ(lib->list().size(), 13u) << "twelve built-in entries and one record";
    EXPECT_EQ(lib->kindOf(font), "FONT");
    // A built-in has no path of its own, so its file is looked up at its id under root, as the
    // written outline font shows.
    EXPECT_EQ(lib->pathOf(font), "");
    EXPECT_TRUE(lib->exists(font, "FONT"));
    EXPECT_FALSE(lib->exists(font, "TEXT"));
    const auto bytes = lib->getFont(font);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "outline font bytes") << "read at its id";
    // No image files are written, yet every built-in image loads as 16 by 16.
    for (const auto& id : DefaultAssetLibrary::builtInImages()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(lib->exists(id, "IMAGE"));
        const auto image = lib->getImage(id);
        EXPECT_EQ(image->width(), 16);
        EXPECT_EQ(image->height(), 16);
    }
}

TEST_F(DefaultAssetLibraryTest, ALaterRecordOfTheSameIdReplacesAnEarlierOne) {
    // The second record overwrites both path and kind of "a" rather than adding a second entry.
    write("manifest", manifestText({{"a", "first.txt", "TEXT"}, {"a", "second.bin", "BINARY"}}));
    auto lib = library();
    EXPECT_EQ(lib->pathOf("a"), "second.bin");
    EXPECT_EQ(lib->kindOf("a"), "BINARY");
}

TEST_F(DefaultAssetLibraryTest, AMissingOrDamagedManifestLeavesTheBuiltInsAndWhatWasRead) {
    struct Case {
        const char* name;
        const char* manifest;   // null: no file
        std::vector<std::string> traces;
        std::vector<std::string> manifestIds;
    };
    // Records with fields missing or of another type are kept with those fields null and the
    // reading goes on; a record without an id names nothing and is passed over.
    const std::string damaged = platform::formats::TextSerializer::run(Value::array(
        {Value::object({{"id", Value("a")}, {"path", Value("a.txt")}, {"type", Value("TEXT")}}),
         Value::object({{"id", Value("b")}, {"path", Value("b.txt")}, {"type", Value(3)}}),
         Value::object({{"path", Value("c.txt")}, {"type", Value("TEXT")}}), Value(7),
         Value::object({{"id", Value("d")}, {"type", Value("TEXT")}}),
         Value::object({{"id", Value("e")}, {"path", Value("e.txt")}, {"type", Value("TEXT")}})}));
    // Record numbers in the warnings count from zero. "b" (number type) is 1, the id-less object
    // is 2, the bare 7 is 3 and "d" (no path) is 4. An empty manifest gives neither warning nor
    // records.
    const std::vector<Case> cases = {
        {"missing", nullptr, {"Warning: Could not load asset manifest (bytes was null)"}, {}},
        {"empty", "", {}, {}},
        {"not serialised text", "hello", {"Warning: Could not load asset manifest (manifest: Invalid char h at position 0)"}, {}},
        {"not a list", "y5:hello", {"Warning: Could not load asset manifest (manifest: the manifest is not a list but hello)"}, {}},
        {"damaged records", damaged.c_str(),
         {"Warning: asset manifest record 1 lacks a text id, path or type",
          "Warning: asset manifest record 2 lacks a text id, path or type",
          "Warning: asset manifest record 3 lacks a text id, path or type",
          "Warning: asset manifest record 4 lacks a text id, path or type"},
         {"a", "b", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the fixture gives each case a new scratch directory and an empty trace list,
        // so no manifest or warning carries over.
        TearDown();
        SetUp();
        if (c.manifest) write("manifest", c.manifest);
        auto lib = library();
        EXPECT_EQ(traces, c.traces);
        auto ids = lib->list();
        ASSERT_GE(ids.size(), 12u);
        // The twelve built-ins always lead the list, so what remains is exactly the ids taken from
        // the manifest.
        ids.erase(ids.begin(), ids.begin() + 12);
        EXPECT_EQ(ids, c.manifestIds);
    }
    // The records kept with null fields: known, but of no kind and without a file.
    write("manifest", damaged);
    write("program/e.txt", "E");
    auto lib = library();
    EXPECT_EQ(lib->kindOf("b"), "");
    EXPECT_EQ(lib->pathOf("b"), "b.txt");
    EXPECT_FALSE(lib->exists("b", "TEXT"));
    // Existence is judged from the manifest's kind alone. "d" keeps its TEXT type, so it exists
    // even though it has no file, and reading it then fails.
    EXPECT_TRUE(lib->exists("d", "TEXT"));
    EXPECT_EQ(lib->pathOf("d"), "");
    EXPECT_THROW(lib->getText("d"), platform::core::Error);
    EXPECT_EQ(lib->getText("e"), "E") << "the records after the damaged ones are read";
}

// Started from a folder without the manifest, the program says so when it first needs an asset.
TEST_F(DefaultAssetLibraryTest, AnAssetAskedForWithoutAManifestSaysTheManifestIsMissing) {
    auto lib = library();
    try {
        lib->getText("mobile/atlas.json");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        // rfind with position 0 only matches at the start, so this checks the message's prefix.
        // The next check adds that the absolute working folder is named.
        EXPECT_EQ(e.text().rfind("Asset not found: \"mobile/atlas.json\" (the asset manifest \"manifest\" is missing "
                                 "from the working folder ", 0), 0u)
            << e.text();
        EXPECT_NE(e.text().find(fs::current_path().string()), std::string::npos) << e.text();
    }
    // Once a manifest is read, an unknown asset is simply not found.
    write("manifest", manifestText({{"a", "a.txt", "TEXT"}}));
    // The same library can load its manifest again after construction. Once it has, the
    // missing-manifest note is dropped from the error.
    lib->loadManifest();
    try {
        lib->getText("mobile/atlas.json");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text(), "Asset not found: \"mobile/atlas.json\"");
    }
}

TEST_F(DefaultAssetLibraryTest, AnAssetMissingFromACutManifestNamesTheManifest) {
    const std::string whole = platform::formats::TextSerializer::run(Value::array(
        {Value::object({{"id", Value("a")}, {"path", Value("a.txt")}, {"type", Value("TEXT")}}),
         Value::object({{"id", Value("b")}, {"path", Value("b.txt")}, {"type", Value("TEXT")}})}));
    // Dropping the last 20 characters leaves a text the serialiser cannot finish, so the whole
    // manifest fails with one warning.
    write("manifest", whole.substr(0, whole.size() - 20));
    write("a.txt", "A");
    write("b.txt", "B");
    auto lib = library();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].rfind("Warning: Could not load asset manifest (manifest: ", 0), 0u) << traces[0];
    // The list is read whole before any record is kept, so a cut list lists nothing.
    try {
        lib->getText("b");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        // The error names the asset and adds the damage note together with the parser's message,
        // so the cause shows where the asset is first asked for.
        EXPECT_NE(e.text().find("\"b\""), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("the asset manifest is damaged: manifest: "), std::string::npos) << e.text();
    }
}

// A listed file that is missing has no bytes (the library's null), so reading it fails as for an
// asset that is not listed, with the asset named.
TEST_F(DefaultAssetLibraryTest, AFileNamedButMissingHasNoBytes) {
    write("manifest", manifestText({{"assets/map.json", "data/map.json", "TEXT"},
                                    {"assets/escape.txt", "../outside.txt", "TEXT"}}));
    auto lib = library();
    // Existence comes from the manifest, so a listed asset whose file was never written still
    // exists.
    EXPECT_TRUE(lib->exists("assets/map.json", "TEXT"));
    try {
        lib->getText("assets/map.json");
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        // The manifest was read, so the message names only the asset, with no note about the
        // manifest.
        EXPECT_EQ(std::string(e.what()), "Asset not found: \"assets/map.json\"");
    }
    // "../outside.txt" climbs above root, and reading it throws even though it is listed.
    EXPECT_THROW(lib->getBytes("assets/escape.txt"), platform::core::Error) << "a path may not leave the folder";
    EXPECT_THROW(lib->getBytes("not/listed"), platform::core::Error);
}

TEST_F(DefaultAssetLibraryTest, LiveReloadReadsANewerManifestEveryTwoSeconds) {
    double now = 1000;
    platform::app::AppTimer::setClock([&now] { return now; });
    write("manifest", manifestText({{"a", "a.txt", "TEXT"}}));
    // The first manifest is dated a minute back so the rewrite below, stamped now, is certain to
    // look newer.
    fs::last_write_time("manifest", fs::file_time_type::clock::now() - std::chrono::seconds(60));
    auto lib = library(true);
    ASSERT_TRUE(lib->watching());
    int changes = 0;
    lib->onChange.add([&changes] { ++changes; });

    write("manifest", manifestText({{"a", "a.txt", "TEXT"}, {"b", "b.txt", "TEXT"}}));
    // The check is due two seconds after construction at 1000. At 1001.9 nothing runs, and at
    // 1002.0 the newer manifest is read and onChange fires once.
    now = 1001.9;
    platform::app::AppTimer::runDue();
    EXPECT_FALSE(lib->exists("b")) << "not yet two seconds";
    now = 1002.0;
    platform::app::AppTimer::runDue();
    EXPECT_TRUE(lib->exists("b"));
    EXPECT_EQ(changes, 1);

    // Saved again with an older time: nothing happens.
    write("manifest", manifestText({{"c", "c.txt", "TEXT"}}));
    // Only a modification time newer than the last one read causes a reload. An older time leaves
    // the records and the change count as they were.
    fs::last_write_time("manifest", fs::file_time_type::clock::now() - std::chrono::seconds(600));
    now = 1004.0;
    platform::app::AppTimer::runDue();
    EXPECT_FALSE(lib->exists("c"));
    EXPECT_EQ(changes, 1);

    // A newer time: the new record is added, the old ones stay.
    fs::last_write_time("manifest", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    now = 1006.0;
    platform::app::AppTimer::runDue();
    EXPECT_TRUE(lib->exists("c"));
    // "a" is absent from the new manifest yet still exists, so a reload adds and replaces records
    // but removes none.
    EXPECT_TRUE(lib->exists("a"));
    EXPECT_EQ(changes, 2);
}

TEST_F(DefaultAssetLibraryTest, LiveReloadWaitsForTheEndOfTheBoot) {
    main_test::FakeWindow window;
    platform::display::DisplayStage stage(768, 480, 60, 0);
    Main::stage = &stage;
    Main::window = &window;
    auto main = std::make_shared<Main>();
    // Adding Main to the stage starts the boot. Until bootReady is set, the reload check reads
    // nothing.
    main->addedToStage();   // init: the boot begins
    ASSERT_EQ(Main::instance, main.get());

    double now = 1000;
    platform::app::AppTimer::setClock([&now] { return now; });
    write("manifest", manifestText({}));
    fs::last_write_time("manifest", fs::file_time_type::clock::now() - std::chrono::seconds(60));
    auto lib = library(true);
    write("manifest", manifestText({{"late", "late.txt", "TEXT"}}));
    now = 1002;
    // At 1002 the manifest is newer but the boot is unfinished, so the check passes it over. It is
    // picked up at the next check, at 1004.
    platform::app::AppTimer::runDue();
    EXPECT_FALSE(lib->exists("late")) << "the boot worker may be reading the tables";
    main->bootReady = true;
    now = 1004;
    platform::app::AppTimer::runDue();
    EXPECT_TRUE(lib->exists("late"));
    // The library and Main are released, and the statics cleared, before stage and window go out
    // of scope, since Main::stage and Main::window point at those locals.
    lib.reset();
    main.reset();
    main_test::resetGameStatics();
}

TEST_F(DefaultAssetLibraryTest, OnlyTheRealCommandLineSwitchesTheLiveReloadOn) {
    struct Case {
        std::vector<const char*> commandLine;
        const char* argsTxt;
        bool watching;
    };
    // Only an argument on the process command line counts. An args.txt holding the switch is
    // ignored, and an argument with a leading space does not match.
    const std::vector<Case> cases = {
        {{"pellmoor", "-livereload"}, nullptr, true},
        {{"pellmoor"}, "-livereload\n", false},
        {{"pellmoor", " -livereload"}, "", false},   // not trimmed here
    };
    for (const Case& c : cases) {
        platform::display::SystemServices::setCommandLine(static_cast<int>(c.commandLine.size()), c.commandLine.data());
        if (c.argsTxt) write("args.txt", c.argsTxt);
        // The default constructor takes its watching flag from the command line set just above.
        DefaultAssetLibrary lib;
        EXPECT_EQ(lib.watching(), c.watching);
        fs::remove("args.txt");
    }
    // The command line goes back to the bare program name so that later tests build libraries that
    // do not watch.
    const char* plain[] = {"pellmoor"};
    platform::display::SystemServices::setCommandLine(1, plain);
}
