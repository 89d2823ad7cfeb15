// Talking characters: the pages and keys from properties and from dialog files chosen by a
// script, the body picture and the talk spot, story characters, conditions, the scripts around
// a conversation, and the global block.
#include <gtest/gtest.h>

#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/gui/Dialog.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/NPC.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtImage.hpp"

using modules::interactive::NPC;
using platform::core::Value;

namespace {

using namespace levelobjects;

class NpcTest : public LevelObjectTest {
protected:
    void SetUp() override {
        // The lookup table's rows are what the character's keys are built from: the row ending in
        // text1 exists only here, so it shows up among the keys even though no text1 property is
        // given. The two #dialog_sage_a_ rows are the only keys the dialog file test may find.
        autoTexts =
            "key\ten\n"
            "#map_here_npc_2_sage_text\tWelcome\n"
            "#map_here_npc_2_sage_text0\tPage zero\n"
            "#map_here_npc_2_sage_text1\tOnly in the table\n"
            "#map_here_npc_2_sage_text2\tPage two\n"
            "#dialog_sage_a_0\tFirst\n"
            "#dialog_sage_a_3\tFourth\n";
        LevelObjectTest::SetUp();
        // The sage dialog script answers "a", which makes the character read sage_a.txt. Its body,
        // split on "//" and trimmed, gives five pages.
        world.assets->put("assets/chars/dialogs/sage.txt", "\"a\";");
        world.assets->put("assets/chars/dialogs/sage_a.txt", " one // two//three\n//  four //five ");
        // A dialog script that answers null, so that speaking opens no box.
        world.assets->put("assets/chars/dialogs/mute.txt", "null;");
        // Each run raises the global count by one, so the count's value shows how often the icon
        // script ran.
        world.assets->put("assets/scripts/count.lvs", "setVar(\"count\", count + 1);");
        // Sets a flag and changes the speaker's own sprite name, which is the change that
        // globalSave must keep.
        world.assets->put("assets/scripts/ended.lvs", "setVar(\"ended\", true); this.setSpriteName(\"ghost\");");
    }
    // Object id 2 is the character that build places.
    std::shared_ptr<NPC> npc() const { return object<NPC>(2); }
    gui::Dialog& dialog() const { return *game->dialog; }
    void build(TiledProperties properties) {
        // The hero stands on cell (1, 7) and the character on (8, 7) with the sprite sage, so cell
        // 7 is the talk spot in front of it when unflipped.
        enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, CHARACTER, 8, 7, std::move(properties), "sage")}));
        utils::Scripter::run("assets/none", Value());
        // The count starts at zero after every build, so each test counts only the runs it caused.
        utils::Scripter::instance->setVar("count", Value(0));
    }
    Value global(const std::string& name) const {
        const auto& vars = utils::Scripter::instance->interp->variables;
        const auto found = vars.find(name);
        // An unset global reads as a null Value, not as an error.
        return found == vars.end() ? Value() : found->second;
    }
    // Speaking is the talk spot's alternate use, and its result is returned as it stands.
    bool speak() { return npc()->useIcon->use->altUse(); }
};

// The properties give three pages, with the escaped \n turned into a real newline. The table gives
// four keys, because its text1 row has no matching property.
TEST_F(NpcTest, PagesFromPropertiesAndKeysFromTheTable) {
    build({{"text", "Hello\\nthere"}, {"text0", "zero"}, {"text2", "two"}});
    const std::string base = "#map_here_npc_2_sage_text";
    EXPECT_EQ(npc()->texts, (Texts{"Hello\nthere", "zero", "two"}));
    EXPECT_EQ(npc()->keys, (Texts{base, base + "0", base + "1", base + "2"}));
    EXPECT_TRUE(speak()) << "the jump is always taken";
    ASSERT_TRUE(dialog().shown);
    EXPECT_EQ(dialog().iconName, "sage");
    EXPECT_EQ(dialog().keys, npc()->keys);
    EXPECT_EQ(dialog().dialogSound, "dialog");
}

// Sounds demon, high and low map to their own dialog types, while any other sound, such as loud,
// falls back to the plain dialog. There is one voice clip per page, so two pages give v0 and v1.
TEST_F(NpcTest, SpeechSoundsAndVoices) {
    struct Case {
        const char* sound;
        const char* type;
    };
    for (const Case c : {Case{"demon", "dialog_demon"}, Case{"high", "dialog_high"}, Case{"low", "dialog_low"},
                         Case{"loud", "dialog"}}) {
        build({{"text", "a"}, {"text0", "b"}, {"sound", c.sound}, {"voice", "sage"}});
        EXPECT_EQ(npc()->soundType, c.type);
        ASSERT_EQ(npc()->voices.size(), 2u);
        EXPECT_EQ(npc()->voices[1]->path, "assets/sfx/voice/sage/v1.ogg");
        EXPECT_EQ(npc()->voices[1]->type, "sfx");
    }
    // The last build in the loop used loud, so the box plays the plain dialog sound.
    speak();
    EXPECT_EQ(dialog().dialogSound, "dialog");
    ASSERT_TRUE(dialog().voices.has_value());
    EXPECT_EQ(dialog().voices->size(), 2u);
}

// A flip property, even an empty one, mirrors the body and moves the talk spot from cell 7 to cell
// 9, onto the other side of the character on cell 8.
TEST_F(NpcTest, TheBodyStandsOnItsCellAndTheTalkSpotInFrontOfIt) {
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        TiledProperties properties = {{"text", "a"}};
        if (flip) properties["flip"] = "";
        build(properties);
        const auto body = npc()->draw->getImage("body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->flipped, flip);
        EXPECT_EQ(body->x, 3);   // (16 - 10) / 2
        EXPECT_EQ(body->y, -4);  // 16 - 20
        EXPECT_EQ(npc()->useIcon->grid->rawGridX, flip ? 9 : 7);
        EXPECT_TRUE(inScene(npc()->useIconEnt));
    }
}

// Reaching the talk spot opens the box without speaking and clears storyNpc. globalSave carries
// that cleared flag into a fresh build of the same room.
TEST_F(NpcTest, AStoryCharacterTalksByItselfOnceInTheWholeGame) {
    build({{"text", "a"}, {"story_npc", ""}});
    EXPECT_TRUE(npc()->storyNpc);
    arrive(7, 7);
    EXPECT_TRUE(dialog().shown);
    EXPECT_FALSE(npc()->storyNpc);
    dialog().hide(true);
    platform::core::ByteBuffer saved;
    npc()->globalSave(saved);

    build({{"text", "a"}, {"story_npc", ""}});
    // The buffer is rewound before reading, or the load would start past the saved data.
    saved.setPosition(0);
    npc()->globalLoad(saved);
    EXPECT_FALSE(npc()->storyNpc);
    arrive(7, 7);
    EXPECT_FALSE(dialog().shown);
    speak();
    EXPECT_TRUE(dialog().shown);
}

// The sprite nobody has no registered picture, so no body image is made. The talk spot and the
// icon name still come from the cell and the sprite name.
TEST_F(NpcTest, ACharacterWithoutAPictureStillTalks) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, CHARACTER, 8, 7, {{"text", "a"}}, "nobody")}));
    EXPECT_EQ(npc()->draw->get("body"), nullptr);
    EXPECT_EQ(npc()->useIcon->grid->rawGridX, 7);
    EXPECT_TRUE(speak());
    EXPECT_TRUE(dialog().shown);
    EXPECT_EQ(dialog().iconName, "nobody");
}

// While Progress::memo lacks met and seen, the icon stays disabled, and speaking still counts as
// handled but opens nothing.
TEST_F(NpcTest, ConditionsAndABusyBoxKeepItSilent) {
    build({{"text", "a"}, {"condition", "memo:met"}, {"iconCondition", "memo:seen"}});
    arrive(7, 7);
    EXPECT_FALSE(npc()->useIcon->enabled);
    EXPECT_TRUE(speak());
    EXPECT_FALSE(dialog().shown);
    Progress::memo = {"met", "seen"};
    // Stepping off to cell 6 and back onto 7 makes the icon check its condition again on arrival.
    arrive(6, 7);
    arrive(7, 7);
    EXPECT_TRUE(npc()->useIcon->enabled);
    // A busy box refuses a new conversation until it is freed.
    dialog().busy = true;
    speak();
    EXPECT_FALSE(dialog().shown);
    dialog().busy = false;
    speak();
    EXPECT_TRUE(dialog().shown);
}

// Writing null through the script field access empties these fields rather than failing. Empty
// conditions then pass and the box gets an empty voice list.
TEST_F(NpcTest, NullWrittenByNameLeavesNoConditionsAndNoVoices) {
    build({{"text", "a"}, {"voice", "sage"}, {"condition", "memo:met"}, {"iconCondition", "memo:seen"}});
    const Value self(std::static_pointer_cast<platform::core::Object>(npc()));
    for (const char* member : {"condition", "iconCondition", "voices"})
        platform::core::FieldAccess::set(self, member, Value());
    EXPECT_TRUE(npc()->condition.empty());
    EXPECT_TRUE(npc()->iconCondition.empty());
    EXPECT_TRUE(npc()->voices.empty());
    arrive(7, 7);
    EXPECT_TRUE(npc()->useIcon->enabled) << "absent conditions pass";
    EXPECT_TRUE(speak());
    EXPECT_TRUE(dialog().shown);
    ASSERT_TRUE(dialog().voices.has_value());
    EXPECT_TRUE(dialog().voices->empty());
}

// The script property sets the dialog path and ignores the text property. Pages are read only when
// speaking, and keys come from the #dialog_sage_a_ rows, of which only _0 and _3 exist.
TEST_F(NpcTest, ADialogScriptChoosesTheFile) {
    build({{"script", "sage"}, {"text", "ignored"}});
    EXPECT_EQ(npc()->extendScript.toText(), "assets/chars/dialogs/sage");
    EXPECT_TRUE(npc()->texts.empty()) << "pages come from the file";
    speak();
    EXPECT_EQ(npc()->texts, (Texts{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(npc()->keys, (Texts{"#dialog_sage_a_0", "#dialog_sage_a_3"}));
    ASSERT_TRUE(dialog().shown);
    EXPECT_EQ(dialog().keys, npc()->keys);
    EXPECT_EQ(dialog().iconName, "sage");
}

TEST_F(NpcTest, ADialogScriptAnsweringNullOpensNothing) {
    build({{"script", "mute"}});
    EXPECT_TRUE(speak());
    EXPECT_FALSE(dialog().shown);
}

// The icon script runs on arrival (count 1) and once more by the time the box closes (count 2).
// The end script renames the sprite to ghost, whose picture is 14 high.
TEST_F(NpcTest, ClosingTheBoxRunsTheScriptsAndAChangedPictureIsSaved) {
    build({{"text", "a"}, {"icon_script", "count"}, {"dialog_end", "ended"}, {"diary", "sage"}});
    arrive(7, 7);
    EXPECT_EQ(global("count"), Value(1));
    speak();
    ASSERT_TRUE(dialog().diary.has_value());
    EXPECT_EQ(*dialog().diary, "sage");
    dialog().hide(true);
    EXPECT_EQ(global("count"), Value(2));
    EXPECT_EQ(global("ended"), Value(true));
    EXPECT_EQ(npc()->spriteName, "ghost");
    EXPECT_EQ(npc()->draw->getImage("body")->height, 14);

    platform::core::ByteBuffer saved;
    npc()->globalSave(saved);
    build({{"text", "a"}});
    EXPECT_EQ(npc()->spriteName, "sage");
    // An unknown field in front of the known ones is passed over.
    platform::core::ByteBuffer other;
    // A hand-made save: the base module's part first, then a field block holding an unknown id
    // before the sprite name. The load must skip that id and consume the buffer to its end.
    modules::Module().globalSave(other);
    {
        modules::FieldBlockWriter block(other);
        block.writeBool(0x11111111, true);
        block.writeString(NPC::spriteNameKey, "ghost");
    }
    other.setPosition(0);
    npc()->globalLoad(other);
    EXPECT_EQ(npc()->spriteName, "ghost");
    EXPECT_EQ(other.position(), other.length());
    // The first save, made after the rename, also restores ghost over the rebuilt sage.
    saved.setPosition(0);
    npc()->globalLoad(saved);
    EXPECT_EQ(npc()->spriteName, "ghost");
}

}  // namespace
