// Doors: which contacts take the hero through, opening a closed door with a key or an artefact,
// the pictures and layers of the door, its prompt and frame, and its global block.
#include <gtest/gtest.h>

#include "LevelObjectFixture.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "platform/core/Error.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/render/ExtImage.hpp"
#include "game/scenes/MapLink.hpp"

using modules::levelBridges::Door;
using utils::structs::InventoryItem;

namespace {

using namespace levelobjects;

// Every test builds its rooms through twoRooms or makeRoom, then reaches the door through door().
class DoorTest : public LevelObjectTest {
protected:
    /// "west" and "east" side by side; "east" has a left door (id 2) on row 7 and the hero on
    /// the same row.
    void twoRooms(int doorId = DOOR_LEFT, TiledProperties properties = {}, bool laser = false) {
        // West's right door stands on the last column, 15, of the same row as east's door.
        west = makeRoom("west", {at(1, DOOR_RIGHT, 15, 7)});
        std::vector<TiledObject> objects = {at(1, PLAYER, 6, 7), at(2, doorId, 0, 7, std::move(properties))};
        // A laser in the door's row, firing left across the door (the hero starts out of its beam).
        if (laser) objects.push_back(at(3, LASER_LEFT, 3, 7));
        east = makeRoom("east", std::move(objects));
        // One MapLink is shared by west's right side and east's left side, so leaving east through
        // its left door leads into west.
        link = std::make_shared<scenes::MapLink>(west, east);
        west->right = link;
        east->left = link;
        enter(east);
    }
    // door() looks up room object id 2, the door that twoRooms places, and is null when the active
    // room has no such object.
    std::shared_ptr<Door> door() const { return object<Door>(2); }
    int keys() const {
        int n = 0;
        // Each slot adds 1 when it holds a TKey and 0 otherwise; empty slots are skipped before
        // kind() is called.
        for (const auto& slot : Progress::inventory->items) n += slot && slot->kind() == InventoryItem::Kind::TKey;
        return n;
    }

    std::shared_ptr<scenes::MapNode> west, east;
    std::shared_ptr<scenes::MapLink> link;
};

TEST_F(DoorTest, OnlyTheHeroOnAnOpenDoorThatHeedsContactsLeavesTheRoom) {
    struct Case {
        const char* name;
        bool ignoreNext, opened, byHero, cutsceneLock, leaves;
        bool laser = false;
    };
    // Only the first case leaves the room; each other case changes one condition from it.
    const Case cases[] = {
        {"open door, hero", false, true, true, false, true},
        {"door ignoring the hero", true, true, true, false, false},
        {"closed door", false, false, true, false, false},
        {"another object", false, true, false, false, false},
        {"cutscene lock", false, true, true, true, false},
        {"a laser beam ends on the hero", false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rooms are rebuilt for every case, so a room change made by an earlier case does not
        // carry over.
        twoRooms(DOOR_LEFT, {}, c.laser);
        ASSERT_EQ(game->activeMap, east);
        door()->ignoreNext = c.ignoreNext;
        if (!c.opened) door()->close();
        game->cutsceneLock = c.cutsceneLock;
        if (c.byHero) {
            // The hero is put on the door cell (0, 7); entering the cell raises the contacts
            // there.
            arrive(0, 7);
        } else {
            // A crate with a MoveableModule starts on (2, 7); a frame lets it join the scene
            // before it is moved onto the door cell.
            auto crate = std::make_shared<objects::ModularEntity>();
            const auto mover = crate->request<modules::base::MoveableModule>();
            crate->getFast<modules::base::GridModule>()->setPos(2, 7);
            game->add(crate);
            frame();
            mover->trigger(0, 7);
        }
        frame();
        EXPECT_EQ(game->activeMap == west, c.leaves);
        // Releasing the lock does not make the door look again.
        game->cutsceneLock = false;
        advance(0.1);
        EXPECT_EQ(game->activeMap == west, c.leaves);
    }
}

TEST_F(DoorTest, TheArrivalDoorWaitsUntilTheHeroHasSteppedOff) {
    twoRooms();
    // ignore() makes the door skip the next contact, as it does for a hero arriving through it.
    door()->ignore();
    arrive(0, 7);
    frame();
    EXPECT_EQ(game->activeMap, east);
    step(1);  // off the door: it heeds the hero again
    EXPECT_FALSE(door()->ignoreNext);
    step(-1);
    // Stepping back onto the door may need several frames to finish the step and change rooms, so
    // the loop allows up to 30.
    for (int i = 0; i < 30 && game->activeMap != west; ++i) frame();
    EXPECT_EQ(game->activeMap, west);
}

TEST_F(DoorTest, AKeyDoorOpensWithOneOfTheKeysAndShowsTheKeyRising) {
    twoRooms(DOOR_LEFT_CLOSED);
    Progress::inventory->addItem(InventoryItem::TKey());
    Progress::inventory->addItem(InventoryItem::TKey());
    ASSERT_FALSE(door()->opened);
    EXPECT_TRUE(door()->activator->enabled);
    EXPECT_TRUE(door()->closed->visible);
    EXPECT_FALSE(door()->frameEnt->visible);
    sounds.clear();

    EXPECT_TRUE(door()->activator->use->altUse()) << "the use is taken: the hero does not jump";
    EXPECT_TRUE(door()->opened);
    // One of the two keys is used up.
    EXPECT_EQ(keys(), 1);
    EXPECT_FALSE(door()->closed->visible);
    EXPECT_TRUE(door()->frameEnt->visible);
    EXPECT_FALSE(door()->activator->enabled);
    EXPECT_EQ(sounds, (Texts{"assets/sfx/door_open.ogg"}));
    // Exactly one Effect must exist, centred on the door's column: 0 * 16 + 8 = 8.
    int effects = 0;
    for (const auto& e : game->getAll())
        if (auto effect = std::dynamic_pointer_cast<objects::Effect>(e)) {
            ++effects;
            EXPECT_EQ(effect->get_x(), 0 * 16 + 8);
        }
    EXPECT_EQ(effects, 1) << "in the scene in the same frame";
    // Using an open door does nothing more.
    EXPECT_TRUE(door()->activator->use->altUse());
    EXPECT_EQ(keys(), 1);
}

TEST_F(DoorTest, AClosedDoorKeepsTheHeroOutOfItsDoorwayUntilItOpens) {
    twoRooms(DOOR_LEFT_CLOSED);
    const auto hero = game->player;
    // Walking left, the hero stops on the cell of the door's prompt, where the key is used.
    for (int i = 0; i < 120; ++i) {
        hero->walkLeft();
        frame();
    }
    EXPECT_EQ(heroCell(), std::make_pair(1, 7));
    EXPECT_EQ(game->activeMap, east);
    // The prompt stands on column 1, the cell the hero stopped on.
    EXPECT_EQ(door()->activator->grid->rawGridX, 1);
    // Closing and opening again, in any order and more than once, leaves the doorway as the
    // door's state says.
    door()->close();
    // canStandIn on the door cell shows whether the doorway is blocked; opening twice in a row
    // must still leave it open after one close.
    EXPECT_FALSE(hero->movement->canStandIn(0, 7));
    door()->open(true);
    door()->open(true);
    EXPECT_TRUE(hero->movement->canStandIn(0, 7));
    door()->close();
    EXPECT_FALSE(hero->movement->canStandIn(0, 7));
    // Opened with the key, the door lets the hero through to the next room.
    Progress::inventory->addItem(InventoryItem::TKey());
    EXPECT_TRUE(door()->activator->use->altUse());
    for (int i = 0; i < 120 && game->activeMap == east; ++i) {
        hero->walkLeft();
        frame();
    }
    EXPECT_EQ(game->activeMap, west);
}

TEST_F(DoorTest, ADoorWhoseFrameIsWrittenNullOpensAndClosesWithoutIt) {
    twoRooms(DOOR_LEFT_CLOSED);
    // The frame field is set to null through the reflection access scripts use, and open and close
    // must still toggle frameEnt and the closed picture.
    platform::core::FieldAccess::set(platform::core::Value(std::static_pointer_cast<platform::core::Object>(door())),
                                     "frame", platform::core::Value());
    EXPECT_EQ(door()->frame, nullptr);
    door()->open(true);
    EXPECT_TRUE(door()->frameEnt->visible);
    EXPECT_FALSE(door()->closed->visible);
    door()->close();
    EXPECT_FALSE(door()->frameEnt->visible);
    EXPECT_TRUE(door()->closed->visible);
}

TEST_F(DoorTest, AnArtefactDoorRefusesKeysAndNamesTheArtefact) {
    // The artefact record must exist before the room is built, so the door's "item" property can
    // be resolved.
    const auto lamp = artefact("Lamp");
    twoRooms(DOOR_LEFT_CLOSED, {{"item", "Lamp"}});
    Progress::inventory->addItem(InventoryItem::TKey());
    EXPECT_EQ(door()->needId, "#NEED_LAMP");
    sounds.clear();

    // A refused use returns false, consumes nothing, shows the locale text for #NEED_LAMP
    // upper-cased on the banner, and plays no sound.
    EXPECT_FALSE(door()->activator->use->altUse()) << "refused: the hero jumps";
    EXPECT_FALSE(door()->opened);
    EXPECT_EQ(keys(), 1) << "nothing is consumed";
    EXPECT_EQ(banner(), onBanner("A lamp is needed"));
    EXPECT_TRUE(sounds.empty());

    // With the lamp in the inventory, the door opens and takes the lamp, and the key is left in
    // place.
    Progress::inventory->addItem(*lamp->item);
    EXPECT_TRUE(door()->activator->use->altUse());
    EXPECT_TRUE(door()->opened);
    EXPECT_FALSE(Progress::inventory->hasItem(*lamp->item));
    EXPECT_EQ(keys(), 1);
}

TEST_F(DoorTest, AKeyDoorWithoutAKeySaysSo) {
    twoRooms(DOOR_LEFT_CLOSED);
    EXPECT_FALSE(door()->activator->use->altUse());
    EXPECT_EQ(banner(), onBanner("A key is needed"));
    EXPECT_FALSE(door()->opened);
}

TEST_F(DoorTest, ADoorNamingNoArtefactCannotBeBuilt) {
    auto room = makeRoom("r", {at(1, PLAYER, 1, 7), at(2, DOOR_LEFT_CLOSED, 0, 7, {{"item", "Nothing"}})});
    // "Nothing" names no record in Progress::artefacts, so loading the room throws.
    EXPECT_THROW(game->loadMap(room), platform::core::Error);
}

TEST_F(DoorTest, PicturesPromptAndLayers) {
    struct Case {
        int objectId;
        bool mirrored;
        int promptColumn;
    };
    // Each door stands on column 5; the prompt is one cell to the right (6) for the left door and
    // one cell to the left (4) for the right and up doors, and only the right door is mirrored.
    for (const Case c : {Case{DOOR_LEFT, false, 6}, Case{DOOR_RIGHT, true, 4}, Case{DOOR_UP, false, 4}}) {
        SCOPED_TRACE(c.objectId);
        auto room = makeRoom("r", {at(1, PLAYER, 1, 7), at(2, c.objectId, 5, 7)});
        enter(room);
        const auto d = door();
        const auto open = std::dynamic_pointer_cast<render::ExtImage>(d->draw->get("open"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->flipped, c.mirrored);
        EXPECT_EQ(d->closed->flipped, c.mirrored);
        EXPECT_EQ(d->frame->flipped, c.mirrored);
        EXPECT_EQ(open->y, -4);
        EXPECT_EQ(d->activator->grid->rawGridX, c.promptColumn);
        EXPECT_EQ(d->activator->grid->rawGridY, 7);
        // The frame one layer in front of where the door stood; the door one further back.
        EXPECT_EQ(d->frameEnt->get_layer(), d->parent->get_layer() - 2);
        EXPECT_EQ(d->frameEnt->get_x(), d->parent->get_x());
        EXPECT_TRUE(inScene(d->frameEnt));
        EXPECT_TRUE(inScene(d->activatorOwner));
        // Doors registered without the second argument start open.
        EXPECT_TRUE(d->opened) << "open without the second argument";
    }
}

TEST_F(DoorTest, ACustomDoorWithoutAFramePictureOnlyTogglesItsClosedPicture) {
    // sprite_x "3" gives x 3, and sprite_y "x" cannot be read as a number, so y is 0; the custom
    // sprite has open and closed pictures but no frame picture.
    twoRooms(DOOR_LEFT_CLOSED, {{"sprite", "assets/custom/gate"}, {"sprite_x", "3"}, {"sprite_y", "x"}});
    const auto d = door();
    EXPECT_EQ(d->frame, nullptr);
    EXPECT_EQ(d->closed->x, 3);
    EXPECT_EQ(d->closed->y, 0);
    EXPECT_EQ(d->frameEnt->getFast<modules::visuals::RenderModule>()->get("frame"), nullptr);
    d->open();
    EXPECT_FALSE(d->closed->visible);
    EXPECT_TRUE(d->frameEnt->visible);
    d->close();
    EXPECT_TRUE(d->closed->visible);
    EXPECT_FALSE(d->frameEnt->visible);
}

TEST_F(DoorTest, TheGlobalBlockKeepsTheOpenStateWithThePromptsBlock) {
    twoRooms(DOOR_LEFT_CLOSED);
    Progress::inventory->addItem(InventoryItem::TKey());
    door()->activator->use->altUse();
    platform::core::ByteBuffer saved;
    // The block is saved once the door has been opened with a key.
    door()->globalSave(saved);

    // The map says closed; the block says open: opened silently.
    enter(east);
    ASSERT_FALSE(door()->opened);
    sounds.clear();
    saved.setPosition(0);
    door()->globalLoad(saved);
    EXPECT_TRUE(door()->opened);
    EXPECT_FALSE(door()->activator->enabled);
    // The load must consume the whole block.
    EXPECT_EQ(saved.position(), saved.length());
    EXPECT_TRUE(sounds.empty());

    // A block of another version: an unknown field first, then `opened` 0 and the prompt of a
    // closed door.
    platform::core::ByteBuffer other;
    // The base Module part is written first, the same way a door's own block begins.
    modules::Module().globalSave(other);
    // The door is closed before the prompt is saved into the block, and opened again before
    // loading, so the load itself must close it.
    door()->close();
    {
        modules::FieldBlockWriter block(other);
        // An int under an unknown key must be skipped by the loader, which then still finds the
        // opened field after it.
        block.writeInt(0x1234567, 99);
        block.writeField(Door::openedKey, [&](platform::core::ByteBuffer& s) {
            s.writeInt(0);
            door()->activator->save(s);
        });
    }
    door()->open(true);
    other.setPosition(0);
    door()->globalLoad(other);
    EXPECT_FALSE(door()->opened);
    EXPECT_TRUE(door()->activator->enabled);
    EXPECT_EQ(other.position(), other.length());
}

TEST_F(DoorTest, ScriptsReachTheDoorByName) {
    twoRooms(DOOR_LEFT_CLOSED);
    const platform::core::Value d(door());
    EXPECT_EQ(platform::core::FieldAccess::get(d, "opened").toBool(), false);
    platform::core::FieldAccess::call(d, "open", std::vector<platform::core::Value>{platform::core::Value(true)});
    EXPECT_TRUE(door()->opened);
    // A key door reports "TKey" as its target.
    EXPECT_EQ(platform::core::FieldAccess::get(d, "target").toText(), "TKey");
}

}  // namespace
