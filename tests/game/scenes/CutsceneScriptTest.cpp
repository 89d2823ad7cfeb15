// Cutscene scripts read into commands: entries split at "//", directives by prefix, pages keyed
// by their text or by the folder's generated keys, the reader's state carried from entry to
// entry, malformed entries refused with the file and the line, and odd "@DELAY:" and "@BOOL:"
// values read into harmless commands with a trace line naming the file and the line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/RecordingPart.hpp"
#include "platform/core/Error.hpp"

namespace {

using scenes::introScenes::ScriptCommand;
using Kind = ScriptCommand::Kind;

// Turns a command into a line for comparison; anchors and back stops are compared by identity with
// the shared commands, and "(copy)" would show that a separate object was made.
std::string describe(const std::shared_ptr<ScriptCommand>& c) {
    std::ostringstream out;
    switch (c->kind) {
        case Kind::Acnhor: return c == ScriptCommand::Acnhor() ? "anchor" : "anchor(copy)";
        case Kind::BackLimit: return c == ScriptCommand::BackLimit() ? "backstop" : "backstop(copy)";
        case Kind::Shake: return "shake";
        case Kind::Clicksound: return std::string("click ") + (c->on ? "on" : "off");
        case Kind::Music: return "music " + c->name;
        case Kind::Sfx: return "sfx " + c->name;
        // The "buttons" label prints the skipText field, which the script sets with "@SKIP_TEXT:".
        case Kind::Text:
            out << "page " << c->name << " icon=" << c->icon.value_or("-") << " font=" << c->font
                << " delay=" << c->delay << " fast=" << c->fast << " buttons=" << c->skipText;
            return out.str();
        case Kind::Program: return std::string("part fast=") + (c->fast ? "1" : "0");
        case Kind::SetBool: return "bool " + c->name + "=" + (c->on ? "true" : "false");
        case Kind::SetColor: out << "color " << c->rgb; return out.str();
    }
    // Reached only for a kind value outside the cases of the switch.
    return "?";
}

struct ScriptCase {
    const char* label;
    const char* text;
    std::vector<std::string> commands;
};

class CutsceneScriptTest : public cutscenetest::CutsceneFixture,
                           public ::testing::WithParamInterface<ScriptCase> {};

// For "assets/story/script.txt" the player's path is the folder and its key comes from the
// folder's name; reading alone starts nothing, so the caret stays on 0 and the mode on MNone.
TEST_P(CutsceneScriptTest, ReadsEntriesIntoCommands) {
    const ScriptCase& c = GetParam();
    load(c.text, "assets/story/script.txt");
    EXPECT_EQ(player->path, "assets/story");
    EXPECT_EQ(player->key, "#story_");
    std::vector<std::string> got;
    for (const auto& command : player->script) got.push_back(describe(command));
    EXPECT_EQ(got, c.commands);
    EXPECT_EQ(player->scriptCaret, 0);
    EXPECT_EQ(player->mode, scenes::introScenes::CutsceneMode::MNone);
}

// A page's defaults: no icon, the "hooge" font, a delay of 0, not fast, and buttons shown.
const std::string page = " icon=- font=hooge delay=0 fast=0 buttons=1";

// An empty entry becomes a generated page, and each generated key is numbered in turn;
// "@ANCHORAGE" counts as an anchor by its prefix, while "@UNKNOWN" and lowercase "@anchor" give no
// command; only "1" turns the click sound on and only "true" sets a flag; a colour that is no
// number reads as 0; an icon and a delay last for one page, while the font and the buttons setting
// stay; the default fast flag starts with the second page or part; an icon waits for the next page
// past a part.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CutsceneScriptTest,
    ::testing::Values(
        ScriptCase{"empty", "", {"page #story_0" + page}},
        ScriptCase{"trailing_separator", "#A //  \n", {"page #A" + page, "page #story_0" + page}},
        ScriptCase{"generated_keys_count_pages_without_hash",
                   "first words // #KEY // \n second\n words // //",
                   {"page #story_0" + page, "page #KEY" + page, "page #story_1" + page, "page #story_2" + page,
                    "page #story_3" + page}},
        ScriptCase{"hash_alone", "#", {"page #" + page}},
        ScriptCase{"several_entries_on_one_line_and_prefixes",
                   "@ANCHORAGE // @SHAKE // @BACK_STOP //@UNKNOWN: x// @anchor: case matters //#A",
                   {"anchor", "shake", "backstop", "page #A" + page}},
        ScriptCase{"sounds_and_flags",
                   "@MUSIC: sky // @MUSIC:off // @SFX:  door  // @CLICKSOUND: 1 // @CLICKSOUND: yes // "
                   "@BOOL: escape true // @BOOL: escape   yes // @BOOL: other flag true",
                   {"music sky", "music off", "sfx door", "click on", "click off", "bool escape=true",
                    "bool escape=false", "bool other flag=true"}},
        ScriptCase{"colours", "@COLOR: zz // @COLOR: 0xFF // @COLOR:12 // @COLOR: -3 // #A",
                   {"color 0", "color 255", "color 12", "color -3", "page #A" + page}},
        ScriptCase{"icon_delay_last_one_page_font_and_buttons_stay",
                   "@ICON: pic // @DELAY: 2.5 // @FONT: main // @SKIP_TEXT: 0 // #A // #B",
                   {"page #A icon=pic font=main delay=2.5 fast=0 buttons=0",
                    "page #B icon=- font=main delay=0 fast=0 buttons=0"}},
        ScriptCase{"a_negative_delay_is_the_pages_time_as_written", "@DELAY: -2 // #A // #B",
                   {"page #A icon=- font=hooge delay=-2 fast=0 buttons=1", "page #B" + page}},
        ScriptCase{"default_fast_counts_from_the_second_page_or_part",
                   "@DEF_FAST: 1 // #A // @PROGRAM: test.RecordingPart {} // #B // @DEF_FAST: 0 // #C // #D",
                   {"page #A" + page, "part fast=1", "page #B icon=- font=hooge delay=0 fast=1 buttons=1",
                    "page #C icon=- font=hooge delay=0 fast=1 buttons=1", "page #D" + page}},
        ScriptCase{"an_icon_before_a_part_waits_for_the_next_page",
                   "@ICON: pic // @PROGRAM: test.RecordingPart {} // #A",
                   {"part fast=0", "page #A icon=pic font=hooge delay=0 fast=0 buttons=1"}}),
    [](const auto& info) { return std::string(info.param.label); });

class CutsceneScriptParts : public cutscenetest::CutsceneFixture {};

// Parts are made and given their "init" call while the script is read, with the player as their
// owner; everything after the class name and one space becomes the part's arguments, and a bare
// "x" stays as text.
TEST_F(CutsceneScriptParts, ProgramPartsAreMadeByNameAndInitialisedWhileTheScriptIsRead) {
    load("@SKIP_TEXT: 0 // @PROGRAM: test.RecordingPart {list: 'a.txt', n: 3} // @PROGRAM: test.RecordingPart x");
    ASSERT_EQ(player->script.size(), 2u);
    const auto first = std::dynamic_pointer_cast<cutscenetest::RecordingPart>(player->script[0]->part);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->owner, player.get());
    EXPECT_EQ(first->calls, std::vector<std::string>{"init"});
    EXPECT_EQ(first->args.get("list").toText(), "a.txt");
    EXPECT_EQ(first->args.get("n").toInt(), 3);
    EXPECT_FALSE(first->args.has("buttons")) << "parts made by name never get the buttons flag";
    const auto second = std::dynamic_pointer_cast<cutscenetest::RecordingPart>(player->script[1]->part);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->args.toText(), "x");
}

struct BadScript {
    const char* label;
    const char* text;
    const char* error;
};

class CutsceneScriptErrors : public cutscenetest::CutsceneFixture, public ::testing::WithParamInterface<BadScript> {};

TEST_P(CutsceneScriptErrors, NameTheFileAndTheLine) {
    const BadScript& c = GetParam();
    try {
        load(c.text);
        // Reached only when the script loads without throwing.
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

// The count of CountedObject instances stays the same, so the class is checked before anything is
// built.
TEST_F(CutsceneScriptParts, AProgramClassThatIsNoPartIsNeverMade) {
    const int before = cutscenetest::countedObjectsMade();
    EXPECT_THROW(load("@PROGRAM: test.CountedObject {}"), platform::core::Error);
    EXPECT_EQ(cutscenetest::countedObjectsMade(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, CutsceneScriptErrors,
    ::testing::Values(
        BadScript{"program_without_arguments", "#A //\n\n  @PROGRAM: test.RecordingPart",
                  "assets/s/script.txt:3: \"@PROGRAM:\" needs a class name, one space and the part's arguments"},
        BadScript{"unknown_class", "@PROGRAM: no.Such {}",
                  "assets/s/script.txt:1: \"@PROGRAM:\" names an unknown class \"no.Such\""},
        BadScript{"not_a_part", "#A\n// @PROGRAM: scenes.CutsceneMenu {}",
                  "assets/s/script.txt:2: \"@PROGRAM:\" names the class \"scenes.CutsceneMenu\", which is no "
                  "cutscene part"},
        BadScript{"broken_arguments", "#A // #B\n#C //\n@PROGRAM: test.RecordingPart {a: 1",
                  "assets/s/script.txt:3: Unexpected end of file. Expected '}' on line 1"},
        BadScript{"motion_scene_missing", "@SCENE: ../gone.json",
                  "assets/s/script.txt:1: Asset not found: \"assets/gone.json\""}),
    [](const auto& info) { return std::string(info.param.label); });

struct OddScript {
    const char* label;
    const char* text;
    std::vector<std::string> commands;
    std::string trace;
};

class CutsceneScriptOddValues : public cutscenetest::CutsceneFixture,
                                public ::testing::WithParamInterface<OddScript> {};

// Such a script must load without throwing, give exactly the commands listed, and leave one trace
// line that starts with the script's path.
TEST_P(CutsceneScriptOddValues, AreReadWithATraceInsteadOfFailingTheScript) {
    const OddScript& c = GetParam();
    ASSERT_NO_THROW(load(c.text));
    std::vector<std::string> got;
    for (const auto& command : player->script) got.push_back(describe(command));
    EXPECT_EQ(got, c.commands);
    std::vector<std::string> scriptTraces;  // the start-up of the main object traces too
    for (const std::string& line : console)
        if (line.starts_with("assets/s/")) scriptTraces.push_back(line);
    EXPECT_EQ(scriptTraces, std::vector<std::string>{c.trace});
}

// The shared end of every "@DELAY:" trace; the case builds the start with the file, the line and
// the bad value.
const std::string readingTime = "\" is no number of seconds; the page takes its reading time";

// "1e999" is beyond the range of a double and is traced like "soon" or an empty value; each of
// these pages keeps the default delay of 0 shown by the page suffix. With two spaces after
// "@BOOL:", the name is empty and "escape" is read as false.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CutsceneScriptOddValues,
    ::testing::Values(
        // A wait that never ends becomes the text's own reading time.
        OddScript{"delay_without_number", "#A //\n@DELAY: soon // #B",
                  {"page #A" + page, "page #B" + page},
                  ("assets/s/script.txt:2: \"@DELAY:\" value \"soon") + readingTime},
        OddScript{"delay_empty", "@DELAY: // #A", {"page #A" + page},
                  ("assets/s/script.txt:1: \"@DELAY:\" value \"") + readingTime},
        OddScript{"delay_endless", "@DELAY: 1e999 // #A", {"page #A" + page},
                  ("assets/s/script.txt:1: \"@DELAY:\" value \"1e999") + readingTime},
        // Without a space the name is empty and the rest is the value; a switch of no name does nothing.
        OddScript{"bool_without_space", "#A //\n@BOOL:true", {"page #A" + page, "bool =true"},
                  "assets/s/script.txt:2: \"@BOOL:\" has no name before its value; it does nothing"},
        OddScript{"bool_without_name", "@BOOL:  escape", {"bool =false"},
                  "assets/s/script.txt:1: \"@BOOL:\" has no name before its value; it does nothing"}),
    [](const auto& info) { return std::string(info.param.label); });

// Neither switch names "escape", so the escape flag stays off once the cutscene plays.
TEST_F(CutsceneScriptParts, ASwitchWithoutANameLeavesEscapeOff) {
    load("@BOOL:escape // @BOOL: true // #A");
    play();
    EXPECT_FALSE(player->escapeSkip);
}

}  // namespace
