// Fences: opening from either side with a key or the named artefact, the refusal, the cell that
// stays solid through the delay and the animation, the picture's properties, and the global
// record that brings a fence back open or closed.

#include "ObjectFixture.hpp"

#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/ByteBuffer.hpp"

namespace {

using namespace objecttest;
using modules::interactive::Fence;
using utils::structs::InventoryItem;

// Each test starts with a floor row at 8, a "Lamp" artefact registered in Progress::artefacts with
// its inventory item, and an empty inventory.
class FenceTest : public ObjectTest {
public:
    void SetUp() override {
        ObjectTest::SetUp();
        floorRow(8);
        lamp = std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr,
                                                      std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg));
        lamp->item = InventoryItem::TArtefact(lamp);
        Progress::artefacts.set("Lamp", Value(std::static_pointer_cast<platform::core::Object>(lamp)));
        // The slots are emptied and freeSlots is reset together, so the counter matches the empty
        // slots. The tests repeat this pair wherever they clear the inventory.
        inventory().items.fill(std::nullopt);
        inventory().freeSlots = utils::InventoryManager::SLOTS;
    }
    static utils::InventoryManager& inventory() { return *Progress::inventory; }
    // These are the names of the filled slots in slot order, used to compare what a use has left.
    static std::vector<std::string> items() {
        std::vector<std::string> names;
        for (const auto& slot : inventory().items)
            if (slot) names.push_back(slot->name());
        return names;
    }
    std::shared_ptr<Fence> fence(const modules::PropertyTable& properties = {}) {
        // Every fence sits at (7,7), with its two activators in the cells to the left and right.
        return make<Fence>(7, 7, {}, properties);
    }
    // The fence's cell counts as blocking while its tile has type "door".
    bool solidAt(int x, int y) const { return map->tile(x, y).isType("door"); }
    // This counts the Effect objects that carry a sprite; the key picture shown on opening is one
    // of them.
    int keyEffects() const {
        int n = 0;
        for (const auto& e : scene->getAll())
            if (const auto effect = std::dynamic_pointer_cast<objects::Effect>(e)) n += effect->sprite != nullptr;
        return n;
    }

    std::shared_ptr<scenes::ArtefactInfo> lamp;
};

TEST_F(FenceTest, AKeyFenceTakesAnyOneKeyAnArtefactFenceOnlyItsArtefact) {
    struct Case {
        const char* name;
        bool needsLamp;
        std::vector<bool> lamps;  // per slot: the lamp (true) or a key (false)
        bool opens;
        std::vector<std::string> left;
        std::string refusal;
    };
    // "two keys": one key is taken and one is left. "only a key" at the lamp fence: the key is
    // kept and the fence refuses. "key and lamp": the lamp is taken and the key is left.
    const Case cases[] = {
        {"key fence, two keys", false, {false, false}, true, {"TKey"}, ""},
        {"key fence, nothing", false, {}, false, {}, "#NEED_KEY"},
        {"lamp fence, only a key", true, {false}, false, {"TKey"}, "#NEED_LAMP"},
        {"lamp fence, key and lamp", true, {false, true}, true, {"TKey"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inventory().items.fill(std::nullopt);
        inventory().freeSlots = utils::InventoryManager::SLOTS;
        for (bool isLamp : c.lamps) inventory().addItem(isLamp ? *lamp->item : InventoryItem::TKey());
        scene->textDisp->text.clear();
        effects.clear();
        modules::PropertyTable properties;
        if (c.needsLamp) properties["item"] = "Lamp";
        const auto f = fence(properties);
        // needId follows the item property: "#NEED_LAMP" for the lamp fence, "#NEED_KEY"
        // otherwise.
        EXPECT_EQ(f->needId, c.needsLamp ? "#NEED_LAMP" : "#NEED_KEY");
        EXPECT_TRUE(f->leftActivator->use->altUse()) << "the jump is always used up";
        EXPECT_EQ(f->opened, c.opens);
        EXPECT_EQ(items(), c.left);
        EXPECT_EQ(played("no_item"), c.opens ? 0 : 1);
        EXPECT_EQ(played("fence_open"), c.opens ? 1 : 0);
        if (!c.opens) {
            EXPECT_EQ(scene->textDisp->text, c.refusal);
        }
        // The fence is removed and the lists updated, so the next case's fence at the same cell is
        // built into an empty spot.
        scene->remove(f->parent->self());
        scene->updateLists();
    }
}

TEST_F(FenceTest, ACoinLockTakesOneCoinFromTheInventorysCounter) {
    // A coin-like artefact never takes a slot: the lock takes it through the inventory's own use.
    auto coin = std::make_shared<scenes::ArtefactInfo>("Coin", nullptr,
                                                       std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg));
    coin->item = InventoryItem::TArtefact(coin);
    Progress::artefacts.set("Coin", Value(std::static_pointer_cast<platform::core::Object>(coin)));
    // With 2 coins the fence opens and the counter drops to 1. With 0 it stays closed, the counter
    // stays 0, and the refusal text is "#NEED_COIN".
    for (const int coins : {2, 0}) {
        SCOPED_TRACE(coins);
        inventory().coins = coins;
        effects.clear();
        const auto f = fence({{"item", "Coin"}});
        f->leftActivator->use->altUse();
        EXPECT_EQ(f->opened, coins > 0);
        EXPECT_EQ(inventory().coins, coins > 0 ? coins - 1 : 0);
        EXPECT_EQ(played("no_item"), coins > 0 ? 0 : 1);
        if (coins == 0) {
            EXPECT_EQ(scene->textDisp->text, "#NEED_COIN");
        }
        scene->remove(f->parent->self());
        scene->updateLists();
    }
    // The counter is reset so that later tests start with no coins.
    inventory().coins = 0;
}

TEST_F(FenceTest, EitherSideOpensItAndTheCellStaysSolidThroughTheDelayAndTheAnimation) {
    for (const bool fromRight : {false, true}) {
        SCOPED_TRACE(fromRight ? "right" : "left");
        // Two keys per pass, so after opening exactly one remains.
        inventory().addItem(InventoryItem::TKey());
        inventory().addItem(InventoryItem::TKey());
        const auto f = fence();
        EXPECT_EQ(cellOf(f->leftActivatorOwner), std::make_pair(6, 7));
        EXPECT_EQ(cellOf(f->rightActivatorOwner), std::make_pair(8, 7));
        // The activator owners are added to the fence's scene when it is built.
        EXPECT_EQ(f->leftActivatorOwner->get_scene(), scene.get());
        ASSERT_TRUE(solidAt(7, 7));
        (fromRight ? f->rightActivator : f->leftActivator)->use->altUse();
        ASSERT_TRUE(f->opened);
        // Both activators are disabled as soon as the fence opens, which is why the second use
        // below takes no key and plays nothing.
        EXPECT_FALSE(f->leftActivator->enabled);
        EXPECT_FALSE(f->rightActivator->enabled);
        EXPECT_EQ(keyEffects(), 1);
        // A second use meanwhile does nothing.
        (fromRight ? f->leftActivator : f->rightActivator)->use->altUse();
        EXPECT_EQ(items().size(), 1u);
        // effects is not cleared between the passes, so the cumulative "fence_open" count reaches
        // 2 on the right-hand pass.
        EXPECT_EQ(played("fence_open"), fromRight ? 2 : 1);
        // For the nine frames of delay the cell stays solid, even though opened is already true.
        for (int i = 1; i <= 9; ++i) {
            frame();
            EXPECT_TRUE(solidAt(7, 7)) << "frame " << i;
        }
        EXPECT_TRUE(f->sprite->player->playing) << "the animation starts after 9 frames";
        // 0.03 s into the animation the cell is still solid; after another 0.05 s the animation
        // has stopped on frame 4 and the cell is free.
        advance(0.03);
        EXPECT_TRUE(solidAt(7, 7)) << "and the cell waits for its end";
        advance(0.05);
        EXPECT_FALSE(solidAt(7, 7));
        EXPECT_FALSE(f->sprite->player->playing);
        EXPECT_EQ(f->sprite->player->get_frame(), 4);
        // One second later the key's Effect is no longer in the scene.
        advance(1.0);
        EXPECT_EQ(keyEffects(), 0) << "the key's picture fades out and leaves";
        scene->remove(f->parent->self());
        scene->updateLists();
        // Removing the fence also takes its activator owners out of the scene.
        EXPECT_EQ(f->leftActivatorOwner->get_scene(), nullptr);
        inventory().items.fill(std::nullopt);
        inventory().freeSlots = utils::InventoryManager::SLOTS;
    }
}

TEST_F(FenceTest, ThePictureComesFromItsPropertiesWithNonNumbersAsZero) {
    picture("assets/objects/fence_custom.gif", 3, 16, 16);
    const auto plain = fence();
    EXPECT_EQ(plain->sprite->player->_frames, utils::ImageUtil::frames(Fence::DEFAULT_PICTURE));
    // Without properties the fence uses Fence::DEFAULT_PICTURE at offset (-1, -2).
    EXPECT_EQ(std::make_pair(plain->sprite->x, plain->sprite->y), std::make_pair(-1.0, -2.0));
    // "low" is not a number, so sprite_y becomes 0, while sprite_x "3" becomes 3.
    const auto custom = fence({{"sprite", "assets/objects/fence_custom.gif"}, {"sprite_x", "3"}, {"sprite_y", "low"}});
    EXPECT_EQ(custom->sprite->player->_frames, utils::ImageUtil::frames("assets/objects/fence_custom.gif"));
    EXPECT_EQ(std::make_pair(custom->sprite->x, custom->sprite->y), std::make_pair(3.0, 0.0));
    EXPECT_FALSE(custom->sprite->player->playing);
}

TEST_F(FenceTest, TheGlobalRecordBringsAFenceBackOpenOrClosed) {
    // The save key is pinned to a fixed value, so records written earlier still load.
    EXPECT_EQ(Fence::openedKey, static_cast<std::int32_t>(0x3B1A1B73));
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "saved while opening" : "saved closed");
        inventory().addItem(InventoryItem::TKey());
        auto f = fence();
        // The opened fence is saved one frame after its use, while it is still in its delay.
        if (opened) f->leftActivator->use->altUse();
        frame();
        platform::core::ByteBuffer record;
        // globalSave is called on the fence's parent entity, and the matching globalLoad below
        // reads the record back the same way.
        f->parent->globalSave(record);
        scene->remove(f->parent->self());
        scene->updateLists();

        effects.clear();
        f = fence();
        // The closed case opens the new fence first, so the test shows that loading actively
        // closes it again.
        if (!opened) {
            // A closed fence restored after it had been opened is closed again.
            f->open(true);
        }
        record.setPosition(0);
        f->parent->globalLoad(record);
        f->parent->postload();
        EXPECT_EQ(f->opened, opened);
        EXPECT_EQ(solidAt(7, 7), !opened);
        EXPECT_EQ(f->leftActivator->enabled, !opened);
        // A restore jumps straight to the end picture, frame 4 when open and frame 0 when closed,
        // without playing.
        EXPECT_EQ(f->sprite->player->get_frame(), opened ? 4 : 0);
        EXPECT_FALSE(f->sprite->player->playing);
        EXPECT_TRUE(effects.empty()) << "no sound on a restore";
        scene->remove(f->parent->self());
        scene->updateLists();
        inventory().items.fill(std::nullopt);
        inventory().freeSlots = utils::InventoryManager::SLOTS;
    }
}

TEST_F(FenceTest, AFenceNamingAnUnknownArtefactIsRefusedWhenBuilt) {
    // An item naming no registered artefact makes the fence's construction throw.
    EXPECT_THROW(fence({{"item", "Nothing"}}), platform::core::Error);
}

}  // namespace
