// The progress block: its byte image, round trips over the statics, the inventory and the diary,
// and blocks that are damaged or come from another artefact table.
#include "game/Progress.hpp"

#include <gtest/gtest.h>

#include "game/scenes/DiaryMenu.hpp"
#include "game/utils/ArtefactTableFixture.hpp"
#include "game/utils/BlockBytes.hpp"
#include "game/utils/InventoryManager.hpp"

namespace {

using platform::core::ByteBuffer;
using platform::core::EOFError;
using scenes::DiaryEntry;
using scenes::DiaryMenu;
using testsupport::BlockBytes;

// Each test starts from known statics: the artefact table holds only Lamp and Map, and the
// inventory is new and empty. Jump is off and the memo list is empty. The diary holds "arrival"
// and "tower", both locked, with no last diary. TearDown clears the same statics again.
class ProgressTest : public testsupport::ArtefactTableFixture {
protected:
    void SetUp() override {
        ArtefactTableFixture::SetUp();
        // Only two artefacts, so the byte images stay short.
        Progress::artefacts.clear();
        lamp = addArtefact("Lamp");
        map = addArtefact("Map", false);
        // Progress saves and loads through this shared inventory, so each test gets a fresh one.
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        Progress::hasJump = false;
        Progress::memo.clear();
        DiaryMenu::diary.clear();
        DiaryMenu::diaryNames.clear();
        // Both the ordered list and the name map are filled. The block writes entries in list
        // order (arrival, then tower), and the tests look them up by name.
        for (const char* name : {"arrival", "tower"}) {
            auto entry = std::make_shared<DiaryEntry>(name);
            DiaryMenu::diary.push_back(entry);
            DiaryMenu::diaryNames[name] = entry;
        }
        DiaryMenu::i = std::make_shared<DiaryMenu>(DiaryMenu::StateOnly{});
        DiaryMenu::i->lastDiary.clear();
    }
    void TearDown() override {
        Progress::inventory.reset();
        Progress::hasJump = false;
        Progress::memo.clear();
        DiaryMenu::diary.clear();
        DiaryMenu::diaryNames.clear();
        DiaryMenu::i.reset();
        ArtefactTableFixture::TearDown();
    }

    // Byte image of an inventory with nothing in it: a leading 10, a zero for each of ten slots,
    // then two more zeros. With one item, as in BlockLayout, the leading number is 9 and the first
    // slot becomes 1 and the item's name.
    static BlockBytes emptyInventory() {
        BlockBytes b;
        b.i(10);
        for (int i = 0; i < 10; ++i) b.i(0);
        return b.i(0).i(0);
    }

    std::shared_ptr<scenes::ArtefactInfo> lamp, map;
};

// With no artefacts and no diary entries, every count is zero and the last diary is written as an
// empty text.
TEST_F(ProgressTest, AFreshGameWritesZerosThenTheEmptyInventoryAndTheDiary) {
    Progress::artefacts.clear();
    DiaryMenu::diary.clear();
    ByteBuffer bytes;
    Progress::save(bytes);
    const auto expected = BlockBytes().i(0).i(0).i(0).append(emptyInventory()).i(0).text("");
    EXPECT_EQ(testsupport::writtenBytes(bytes), expected.bytes);
}

// Pins the block's order. First come the jump as 1, the artefact count, and each name with its
// obtained flag in table order. Then the memo count and texts, the inventory, the diary count with
// each name and unlocked flag, and last the name of the last diary.
TEST_F(ProgressTest, BlockLayout) {
    Progress::hasJump = true;
    map->obtained = true;
    Progress::memo = {"met_smith", "gate"};
    Progress::inventory->addItem(item("Lamp"));
    DiaryMenu::diaryNames["tower"]->unlocked = true;
    DiaryMenu::i->lastDiary = "tower";
    ByteBuffer bytes;
    Progress::save(bytes);

    BlockBytes inventory;
    inventory.i(9).i(1).text("Lamp");
    for (int i = 1; i < 10; ++i) inventory.i(0);
    inventory.i(0).i(0);
    const auto expected = BlockBytes()
                              .i(1)
                              .i(2).text("Lamp").i(0).text("Map").i(1)
                              .i(2).text("met_smith").text("gate")
                              .append(inventory)
                              .i(2).text("arrival").i(0).text("tower").i(1).text("tower");
    EXPECT_EQ(testsupport::writtenBytes(bytes), expected.bytes);
}

// Every part is changed between save and load, so each check proves load wrote it. Map goes back
// to false, the Lamp added later leaves the inventory, and {x, b, y} is replaced by {b, a} in
// saved order, not merged.
TEST_F(ProgressTest, RoundTripRestoresEveryPartAndReplacesTheMemoList) {
    Progress::hasJump = true;
    lamp->obtained = true;
    Progress::memo = {"b", "a"};
    Progress::inventory->addItem(item("TKey"));
    Progress::inventory->coins = 1;
    DiaryMenu::diaryNames["arrival"]->unlocked = true;
    DiaryMenu::i->lastDiary = "arrival";
    ByteBuffer bytes;
    Progress::save(bytes);

    Progress::hasJump = false;
    lamp->obtained = false;
    map->obtained = true;
    Progress::memo = {"x", "b", "y"};
    Progress::inventory->clear();
    Progress::inventory->addItem(item("Lamp"));
    DiaryMenu::diaryNames["arrival"]->unlocked = false;
    DiaryMenu::diaryNames["tower"]->unlocked = true;
    DiaryMenu::i->lastDiary = "tower";
    // save leaves the position at the end of what it wrote, and load must start from the
    // beginning.
    bytes.setPosition(0);
    Progress::load(bytes);

    EXPECT_TRUE(Progress::hasJump);
    EXPECT_TRUE(lamp->obtained);
    EXPECT_FALSE(map->obtained);
    EXPECT_EQ(Progress::memo, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Progress::inventory->findItemSlot(item("TKey")), 0);
    EXPECT_EQ(Progress::inventory->findItemSlot(item("Lamp")), -1);
    EXPECT_EQ(Progress::inventory->coins, 1);
    EXPECT_TRUE(DiaryMenu::unlocked("arrival"));
    EXPECT_FALSE(DiaryMenu::unlocked("tower"));
    EXPECT_EQ(DiaryMenu::i->lastDiary, "arrival");
    // load consumes the block exactly.
    EXPECT_EQ(bytes.position(), bytes.length());
}

TEST_F(ProgressTest, AnotherArtefactTableOrDiaryStillLoads) {
    // Jump 2 is not 1; "Idol" and the diary entry "cave" are no longer known; the entries
    // after them still load.
    auto block = BlockBytes()
                     .i(2)
                     .i(2).text("Idol").i(1).text("Lamp").i(1)
                     .i(1).text("m");
    block.append(emptyInventory());
    block.i(2).text("cave").i(1).text("tower").i(1).text("cave");
    ByteBuffer bytes = block.buffer();
    // Set first, so the check below shows that the stored 2 is read as false rather than left
    // untouched.
    Progress::hasJump = true;
    Progress::load(bytes);
    EXPECT_FALSE(Progress::hasJump);
    EXPECT_TRUE(lamp->obtained);
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"m"});
    EXPECT_TRUE(DiaryMenu::unlocked("tower"));
    EXPECT_FALSE(DiaryMenu::unlocked("cave"));
    EXPECT_EQ(DiaryMenu::i->lastDiary, "cave");
    EXPECT_EQ(bytes.position(), bytes.length());
}

TEST_F(ProgressTest, ADamagedBlockNamesTheBrokenPartAndChangesNothing) {
    Progress::hasJump = true;
    lamp->obtained = true;
    Progress::memo = {"saved"};
    Progress::inventory->addItem(item("Lamp"));
    DiaryMenu::diaryNames["tower"]->unlocked = true;
    ByteBuffer written;
    Progress::save(written);
    const auto all = testsupport::writtenBytes(written);

    Progress::hasJump = false;
    lamp->obtained = false;
    Progress::memo = {"now"};
    Progress::inventory->clear();
    Progress::inventory->addItem(item("TKey"));
    DiaryMenu::diaryNames["tower"]->unlocked = false;
    struct Cut {
        std::size_t length;
        const char* part;
    };
    // Bytes 0..47: jump, the two artefacts and the memo list; 48..107: the inventory block;
    // 108..147: the diary state block.
    ASSERT_EQ(all.size(), 148u);
    // Two cuts fall in each part, one early and one late: 2 and 30 in 0..47, 60 and 105 in
    // 48..107, and 110 and 146 in 108..147.
    for (const Cut& cut : {Cut{2, "progress"}, Cut{30, "progress"}, Cut{60, "inventory"}, Cut{105, "inventory"},
                           Cut{110, "diary"}, Cut{146, "diary"}}) {
        SCOPED_TRACE(cut.length);
        ByteBuffer bytes(std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut.length)));
        try {
            Progress::load(bytes);
            ADD_FAILURE() << "a block cut short loaded";
        } catch (const EOFError& e) {
            EXPECT_NE(std::string(e.what()).find(cut.part), std::string::npos) << e.what();
        }
        // Even after a cut at 146, where progress and inventory were complete, every value must
        // stay as set above. So load may apply nothing until the whole block has been read.
        EXPECT_FALSE(Progress::hasJump);
        EXPECT_FALSE(lamp->obtained);
        EXPECT_EQ(Progress::memo, std::vector<std::string>{"now"});
        EXPECT_EQ(Progress::inventory->findItemSlot(item("TKey")), 0);
        EXPECT_FALSE(DiaryMenu::unlocked("tower"));
    }
}

}  // namespace
