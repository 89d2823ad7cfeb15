// The crash hook of the main object: the log, the save store and a screenshot go into the report,
// the log file is flushed and the player is told; also before the save store or the screen exist
// and off the main thread.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "game/CrashAlert.hpp"
#include "game/MainTestSupport.hpp"
#include "platform/app/ArchiveReader.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TextUnserializer.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/TextSerializer.hpp"

using platform::app::CrashReporter;
namespace fs = std::filesystem;

namespace {

// Colour of the block, compared pixel for pixel in the screenshot test.
constexpr std::uint32_t kBlock = 0xFFE04040;

/// A scene that draws one 8 x 8 block at logical (10, 20).
class BlockScene : public platform::engine::EngineScene {
public:
    // The texture is an 8 x 8 image filled with kBlock, held by the scene so it lives across
    // frames.
    BlockScene()
        : texture(std::make_shared<platform::engine::AtlasTexture>(
              std::make_shared<platform::display::PixelImage>(8, 8, true, kBlock))) {}
    void render() override {
        // Scaling by scaleX keeps the block at logical (10, 20) at any zoom. At zoom 3 the quad is
        // 24 x 24, placed at (30, 60) within the scaled picture.
        const float s = static_cast<float>(platform::engine::EngineGlobals::screen().scaleX);
        platform::engine::DrawQuad q;
        q.srcWidth = q.srcHeight = 8;
        q.a = q.d = s;
        q.tx = 10 * s;
        q.ty = 20 * s;
        texture->drawQuad(q);
    }
    std::shared_ptr<platform::engine::AtlasTexture> texture;
};

class MainCrashDataTest : public main_test::MainFixture {
public:
    /// Runs the hook into a reporter that is not the active one.
    std::vector<CrashReporter::File> feed(bool onAnotherThread = false) {
        // A local reporter, so only the files the hook adds are collected. join waits for the
        // other thread to finish, so reporter and main are never used by two threads at once.
        CrashReporter reporter("Test");
        if (onAnotherThread) {
            std::thread t([&] { main->feedCrashData(reporter); });
            t.join();
        } else {
            main->feedCrashData(reporter);
        }
        return reporter.files();
    }
    // Finds the first entry with that name. Throwing instead of returning a sentinel makes a
    // missing file fail the test and name the file.
    static const CrashReporter::File& file(const std::vector<CrashReporter::File>& files, const std::string& name) {
        for (const auto& f : files)
            if (f.first == name) return f;
        throw std::runtime_error("no file " + name);
    }
    // Keeps the hook's order, which the tests compare as a whole list.
    static std::vector<std::string> names(const std::vector<CrashReporter::File>& files) {
        std::vector<std::string> n;
        for (const auto& f : files) n.push_back(f.first);
        return n;
    }
};

}  // namespace

TEST_F(MainCrashDataTest, BeforeTheSaveStoreAndTheScreenExistTheReportHasWhatCanBeHad) {
    for (const bool offMainThread : {false, true}) {
        SCOPED_TRACE(offMainThread ? "off the main thread" : "on the main thread");
        // TearDown then SetUp gives the second pass a fresh main and window instead of the state
        // left by the first.
        TearDown();
        SetUp();
        make(false);   // no init: no scene, no frame drawn, no save store
        PM_TRACE("last words");
        window.alertShown = false;
        ::testing::internal::CaptureStderr();
        const auto files = feed(offMainThread);
        const std::string err = ::testing::internal::GetCapturedStderr();

        // Even with nothing saved and no frame drawn, all three files come in this order. The save
        // is empty, and the screenshot is still a full 256 x 160 picture whose first pixel is
        // opaque black.
        EXPECT_EQ(names(files), (std::vector<std::string>{"log.txt", "data.sav", "screenshot.png"}));
        const auto& log = file(files, "log.txt").second;
        EXPECT_EQ(std::string(log.begin(), log.end()), main->logText());
        EXPECT_NE(main->logText().find("last words\r\n"), std::string::npos);
        EXPECT_TRUE(file(files, "data.sav").second.empty());
        const auto png = platform::formats::PngReader::decode(file(files, "screenshot.png").second);
        EXPECT_EQ(png.width, 256);
        EXPECT_EQ(png.height, 160);
        EXPECT_EQ(png.pixels.front(), 0xFF000000u);
        // alertShown is set to false before feeding, and the message is then expected on stderr in
        // both passes. TheAlertIsShownOnTheWindow leaves alertShown as the fixture sets it and
        // expects nothing printed.
        EXPECT_NE(err.find("Something bad happened: Something really bad hapenned that caused game to crash, error "
                           "report was sent but please inform developers about it."),
                  std::string::npos)
            << err;
        // Off the main thread the window is not touched at all.
        EXPECT_EQ(window.calls.size(), offMainThread ? 0u : 1u);
    }
}

TEST_F(MainCrashDataTest, TheSaveStoreGivesWhatItsFileWouldHold) {
    make(false);
    SaveManager::so = std::make_shared<utils::CustomSharedObject>("data", "/");
    SaveManager::so->data.set("level", platform::core::Value(3));
    const auto files = feed();
    const auto& bytes = file(files, "data.sav").second;
    const std::string text = platform::formats::TextSerializer::run(SaveManager::so->data);
    // The save file is a four-byte length, low byte first, followed by the serializer's text. A
    // 300-byte text gives the bytes 0x2C, 0x01, 0, 0. The two high bytes are expected to be 0,
    // which holds for any text under 65536 bytes.
    ASSERT_EQ(bytes.size(), 4 + text.size());
    EXPECT_EQ(bytes[0], text.size() & 0xFF);
    EXPECT_EQ(bytes[1], (text.size() >> 8) & 0xFF);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.end()), text);
}

TEST_F(MainCrashDataTest, TheAlertIsShownOnTheWindow) {
    make(false);
    ::testing::internal::CaptureStderr();
    feed();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The fake window is 768 pixels wide: the text comes in two lines.
    EXPECT_EQ(window.calls, (std::vector<std::string>{
                                "alert Something bad happened: Something really bad hapenned that caused game to "
                                "crash, error\nreport was sent but please inform developers about it."}));
    EXPECT_EQ(err.find("Something bad happened"), std::string::npos) << "shown, so not printed";
}

// Returns the unserializer's error text for a record, or an empty string if it parses, so the
// table below can use an error exactly as the parser builds it.
std::string recordError(const std::string& text) {
    try {
        platform::formats::TextUnserializer::run(text);
    } catch (const platform::core::Error& e) {
        return e.what();
    }
    return "";
}

TEST_F(MainCrashDataTest, TheAlertShowsTheErrorsFirstLineBeneathItsText) {
    const std::string fixed = Main::CRASH_ALERT_MESSAGE;
    struct Case {
        std::string error;
        std::string beneath;  // empty: the fixed text alone
    };
    const std::string longName(400, 'x');
    // CrashAlert::text keeps only the error's first line, turns a tab into a space, and cuts past
    // 300 characters with "..." after. An empty first line leaves the fixed text alone; otherwise
    // a blank line separates the fixed text from the error.
    const std::vector<Case> cases = {
        {"assets/globalConfig.json: parse error at line 3", "assets/globalConfig.json: parse error at line 3"},
        {"assets/scripts/a.lvs: Unknown variable \"q\" at line 2\nmore lines\r\n", "assets/scripts/a.lvs: Unknown variable \"q\" at line 2"},
        {"", ""},
        {"\nonly a later line", ""},
        {"a\tb", "a b"},
        // A damaged record's error is shown whole, its NUL byte visible.
        {recordError("cy5:a%00bg"), "Class not found a\\0b"},
        {longName, std::string(300, 'x') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(CrashAlert::text(c.error), c.beneath.empty() ? fixed : fixed + "\n\n" + c.beneath);
    }
}

TEST(CrashAlertWrap, LinesFitTheColumnsAndKeepEveryWord) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    };
    // Wrapping breaks at spaces where it can and keeps existing newlines, blank lines included.
    // For example, "one two three four" at 9 columns: "one two" is 7, and adding " three" would
    // make 13, so the line breaks there. A word longer than the columns is cut into column-sized
    // pieces, as "abcdefghij" at 4 gives abcd, efgh, ij.
    const Case cases[] = {
        {"short enough", 12, "short enough"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"a  b", 10, "a  b"},  // a line that fits is kept as it is
        {"first\n\nsecond line here", 6, "first\n\nsecond\nline\nhere"},
        // A path longer than a line breaks after a "/", so the file name stays whole.
        {"assets/intro/moor.json: bad", 16, "assets/intro/\nmoor.json: bad"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        // Columns count characters, not bytes; a character is never split.
        {"\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\n\xE2\x82\xAC"},
        {"", 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CrashAlert::wrap(c.text, c.columns), c.wrapped) << c.text;
}

TEST(CrashAlertWrap, AWindowOf768PixelsBreaksTheMessageButANarrowOneKeepsAFewWordsALine) {
    // A 768-pixel width gives fewer columns than the fixed message's length, and 1920 gives more.
    // Widths that are too small, negative ones included, give MIN_COLUMNS.
    EXPECT_LT(CrashAlert::columnsFor(768), std::string(Main::CRASH_ALERT_MESSAGE).size());
    EXPECT_GT(CrashAlert::columnsFor(1920), std::string(Main::CRASH_ALERT_MESSAGE).size());
    EXPECT_EQ(CrashAlert::columnsFor(100), CrashAlert::MIN_COLUMNS);
    EXPECT_EQ(CrashAlert::columnsFor(-5), CrashAlert::MIN_COLUMNS);
}

TEST_F(MainCrashDataTest, TheAlertIsBrokenToFitTheWindowsDisplay) {
    make();
    CrashReporter* reporter = main->crashReporter();
    ASSERT_NE(reporter, nullptr);
    reporter->reportFolder = (scratch->path() / "crashes").string();
    // The real crash path runs through uncaughtError. exitProcess is a no-op so the test process
    // keeps running, and the report goes to the scratch folder.
    reporter->exitProcess = [](int) {};
    window.bounds = {0, 0, 1280, 1024};
    window.w = 1000;  // the narrower: the box is centred over the window
    window.calls.clear();
    // The 150-character directory makes the path longer than a line, so the check at the end needs
    // the break to fall after a slash with /intro/moor.json: kept whole.
    const std::string path = "assets/" + std::string(150, 'd') + "/intro/moor.json";
    ::testing::internal::CaptureStderr();
    CrashReporter::uncaughtError(
        std::make_exception_ptr(platform::core::Error(path + ": Cannot set field right of render.ExtSprite")));
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(window.calls.size(), 1u);
    const std::string prefix = "alert Something bad happened: ";
    ASSERT_EQ(window.calls[0].rfind(prefix, 0), 0u) << window.calls[0];
    const std::string shown = window.calls[0].substr(prefix.size());
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Splits on newlines. The piece after the last newline is added after the loop.
    for (std::size_t end; (end = shown.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(shown.substr(pos, end - pos));
    lines.push_back(shown.substr(pos));
    ASSERT_GT(lines.size(), 3u) << shown;
    for (const std::string& line : lines) EXPECT_LE(line.size(), CrashAlert::columnsFor(1000)) << line;
    // At width 1000 the fixed message takes exactly two lines, broken at one space, followed by
    // the blank separator line and then the error.
    EXPECT_EQ(lines[0] + " " + lines[1], Main::CRASH_ALERT_MESSAGE);
    EXPECT_EQ(lines[2], "");
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("/intro/moor.json:") != std::string::npos; }),
              lines.end())
        << "the file name is whole on a line:\n" << shown;
}

TEST_F(MainCrashDataTest, TheScreenshotIsTheLogicalPicture) {
    platform::app::SoftwareRenderBackend backend;
    stage.setSize(800, 600);   // zoom 3, picture at (16, 60)
    make();
    main->setRenderBackend(&backend);
    main->set_scene(std::make_shared<BlockScene>());
    // Two frames are run before feeding, so the screenshot comes from a drawn frame.
    main->frame(1.0 / 60);
    main->frame(1.0 / 60);
    const auto png = platform::formats::PngReader::decode(file(feed(), "screenshot.png").second);
    // The backend is a local, so it is detached from main before it goes out of scope.
    main->setRenderBackend(nullptr);
    ASSERT_EQ(png.pixels.size(), 256u * 160u);
    const auto at = [&](int x, int y) { return png.pixels[static_cast<std::size_t>(y) * 256 + x]; };
    // The 8 x 8 block covers x 10 to 17 and y 20 to 27. The pixels just outside it and both
    // corners are the screen colour, so the screenshot shows neither the zoom of 3 nor the (16,
    // 60) offset.
    EXPECT_EQ(at(10, 20), kBlock);
    EXPECT_EQ(at(17, 27), kBlock);
    EXPECT_EQ(at(9, 20), Main::SCREEN_COLOR);
    EXPECT_EQ(at(18, 27), Main::SCREEN_COLOR);
    EXPECT_EQ(at(0, 0), Main::SCREEN_COLOR);
    EXPECT_EQ(at(255, 159), Main::SCREEN_COLOR);
}

TEST_F(MainCrashDataTest, TheLogFileIsFlushedWhenTheGameCrashes) {
    commandLine({"-log"});
    make(false);
    PM_TRACE("the line before the crash");
    // With -log, the log goes to a file under logs. The first file found there is read raw before
    // and after the hook.
    const auto logs = fs::directory_iterator("logs")->path();
    const auto onDisk = [&] {
        std::ifstream in(logs, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(onDisk().find("the line before the crash"), std::string::npos) << "still buffered";
    feed();
    EXPECT_NE(onDisk().find("the line before the crash"), std::string::npos);
}

// The main object's own reporter must be the active one. An uncaught error driven through it
// writes an archive into the scratch folder, and exitProcess records the exit code instead of
// ending the test.
TEST_F(MainCrashDataTest, TheMainObjectsReporterMakesTheWholeReportAndEndsTheProcess) {
    make();
    CrashReporter* reporter = main->crashReporter();
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(CrashReporter::active(), reporter);
    EXPECT_EQ(reporter->endpoint(), "/crashreport/index.php");
    EXPECT_EQ(reporter->sessionId().rfind("Pellmoor_", 0), 0u);
    reporter->reportFolder = (scratch->path() / "crashes").string();
    std::vector<int> exits;
    reporter->exitProcess = [&](int code) { exits.push_back(code); };
    window.alertShown = false;
    ::testing::internal::CaptureStderr();
    CrashReporter::uncaughtError(std::make_exception_ptr(platform::core::Error("Null access in a level object")));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_NE(err.find("Something really bad hapenned"), std::string::npos) << err;

    const auto archive = fs::directory_iterator(reporter->reportFolder)->path();
    std::ifstream in(archive, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto files = archive_test::readArchive(bytes);
    EXPECT_EQ(archive_test::namesOf(files),
              (std::vector<std::string>{"report.txt", "log.txt", "data.sav", "screenshot.png"}));
    // files[0] is report.txt and files[1] is log.txt, by the order asserted just above.
    EXPECT_NE(files[0].text().find("Error: Null access in a level object"), std::string::npos);
    EXPECT_NE(files[1].text().find("Booting game resources\r\n"), std::string::npos);
}
