// Weapon slots: the weapon given on contact, the one taken slot of the world named by the static
// pair, the previous slot showing its weapon again, the display check after a room state is
// loaded, and the pair carried through the singleton saver's record.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/objects/SingletoneSaver.hpp"
#include "game/render/ExtImage.hpp"
#include "platform/core/Value.hpp"

namespace {

using modules::interactive::WeaponSlotModule;
using modules::structs::PlayerWeapon;

class WeaponSlotTest : public objtest::LevelObjectTest {
protected:
    // slot builds a WeaponSlotModule object on row 7 at column x under the given id; its
    // constructor arguments are the weapon converted to a Value, then the upside flag.
    objtest::EntityPtr slot(PlayerWeapon weapon, int x, int id, bool upside = false) {
        return object("modules.interactive.WeaponSlotModule", x, 7, {},
                      {platform::core::ValueConvert<PlayerWeapon>::to(weapon), platform::core::Value(upside)}, id);
    }
    // shows reads the visibility of the slot's sprite, which the tests use as "the weapon is still
    // on the pedestal".
    static bool shows(const objtest::EntityPtr& e) { return part<WeaponSlotModule>(e)->sprite->visible; }
    // pair writes both statics that together name the one taken slot of the world: a slot id and
    // the name of the room it belongs to, so an id alone never marks a slot.
    static void pair(std::int32_t id, const std::string& room) {
        WeaponSlotModule::takenSlot = id;
        WeaponSlotModule::takenSlotMap = room;
    }
};

// Each case pins the sprite's x, the bounce offset, the turned flags and the "spot" drawing's y;
// e.g. a Hook mounted upside gives x -1, offset 7, upsided and flipped both true, while None
// upside is offset 5 and not turned.
TEST_F(WeaponSlotTest, PicturesAndPlacesFollowWeaponAndMounting) {
    struct Case {
        PlayerWeapon weapon;
        bool upside;
        double x, y;
        bool turned;
    };
    for (const Case c : {Case{PlayerWeapon::None, false, 3, 0, false}, Case{PlayerWeapon::None, true, 3, 5, false},
                         Case{PlayerWeapon::Hook, false, -1, 2, false}, Case{PlayerWeapon::Hook, true, -1, 7, true},
                         Case{PlayerWeapon::RocketLauncher, true, 1, 7, true}}) {
        // The trace prints the weapon's number followed by the upside flag, so a failing case can
        // be told apart.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.weapon) << c.upside);
        // nextId++ gives each case a fresh object id so the slots of earlier iterations do not
        // collide with it.
        const auto e = slot(c.weapon, 6, nextId++, c.upside);
        const auto module = part<WeaponSlotModule>(e);
        EXPECT_DOUBLE_EQ(module->sprite->x, c.x);
        EXPECT_DOUBLE_EQ(module->bounce->offset, c.y);
        EXPECT_EQ(module->sprite->upsided, c.turned);
        EXPECT_EQ(module->sprite->flipped, c.turned);
        // The bounce moves the sprite itself, not a separate picture.
        EXPECT_EQ(module->bounce->target, module->sprite);
        // The spot sits at y 12 for a floor slot and at 0 for one mounted upside.
        EXPECT_DOUBLE_EQ(module->draw->get("spot")->y, c.upside ? 0 : 12);
        EXPECT_EQ(e->get_layer(), 1);  // one behind its own layer
    }
}

TEST_F(WeaponSlotTest, TheHeroTakesTheWeaponOnceAndTheSlotShowsItMissing) {
    const auto hook = slot(PlayerWeapon::Hook, 4, 21);
    // ASSERT stops the test if the hero never reaches column 4, since every later check depends on
    // the contact.
    ASSERT_TRUE(walkRightTo(4));
    EXPECT_EQ(hero->weapon, PlayerWeapon::Hook);
    EXPECT_FALSE(shows(hook));
    EXPECT_EQ(WeaponSlotModule::takenSlot, 21);
    // The taken pair records this slot's id and the fixture room's name "tower".
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "tower");
    EXPECT_EQ(effects, std::vector<std::string>{"got_item"});
    // Again on the taken slot: nothing at all.
    hero->changeWeapon(PlayerWeapon::None);
    // With empty hands, touching the already taken slot gives no weapon and plays no second
    // effect.
    touch(hook);
    EXPECT_EQ(hero->weapon, PlayerWeapon::None);
    EXPECT_EQ(effects.size(), 1u);
    // Only the hero takes it.
    const auto rocket = slot(PlayerWeapon::RocketLauncher, 9, 22);
    // The contact is dispatched with a marker entity instead of the hero, so the slot keeps its
    // picture and the pair still names slot 21.
    rocket->getFast<modules::base::GridModule>()->onContacted.dispatch(marker(10, 7));
    EXPECT_TRUE(shows(rocket));
    EXPECT_EQ(WeaponSlotModule::takenSlot, 21);
}

TEST_F(WeaponSlotTest, ANewWeaponOrTheHandsFreePedestalGivesThePreviousSlotItsWeaponBack) {
    const auto hook = slot(PlayerWeapon::Hook, 4, 21);
    const auto rocket = slot(PlayerWeapon::RocketLauncher, 6, 22);
    const auto free = slot(PlayerWeapon::None, 8, 23);
    touch(hook);
    touch(rocket);
    // Taking the rocket gives the hook slot its picture back, because only one slot in the world
    // can be taken at a time.
    EXPECT_TRUE(shows(hook));
    EXPECT_FALSE(shows(rocket));
    EXPECT_EQ(hero->weapon, PlayerWeapon::RocketLauncher);
    effects.clear();
    // The None pedestal takes the weapon away: the rocket shows again, the pair is reset to -1
    // with no room name, and the only effect is "remove_weapon".
    touch(free);
    EXPECT_TRUE(shows(rocket));
    EXPECT_TRUE(shows(free));
    EXPECT_EQ(hero->weapon, PlayerWeapon::None);
    EXPECT_EQ(WeaponSlotModule::takenSlot, -1);
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "");
    EXPECT_EQ(effects, std::vector<std::string>{"remove_weapon"});
}

TEST_F(WeaponSlotTest, ASlotOfAnotherRoomIsLeftAloneAndOnlyTheNamedRoomCounts) {
    // Slot 21 of another room is taken; this room's slot 21 is a different pedestal.
    pair(21, "cellar");
    const auto here = slot(PlayerWeapon::Hook, 4, 21);
    touch(here);
    EXPECT_EQ(hero->weapon, PlayerWeapon::Hook);
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "tower");
}

TEST_F(WeaponSlotTest, AfterALoadEveryOtherSlotShowsItsWeaponOneFrameLater) {
    const auto taken = slot(PlayerWeapon::Hook, 4, 21);
    const auto other = slot(PlayerWeapon::RocketLauncher, 6, 22);
    pair(21, "tower");
    // Room states saved with both pictures hidden.
    for (const auto& e : {taken, other}) part<WeaponSlotModule>(e)->setTaken(true);
    std::vector<std::shared_ptr<platform::core::ByteBuffer>> states;
    for (const auto& e : {taken, other}) {
        states.push_back(std::make_shared<platform::core::ByteBuffer>());
        e->save(*states.back());
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // Each buffer is rewound to 0 because save leaves its position at the end of what it
        // wrote.
        states[i]->setPosition(0);
        (i ? other : taken)->load(*states[i]);
    }
    // Right after loading, the other slot is still hidden; one frame later the check against the
    // pair (21, "tower") shows it again and keeps slot 21 hidden.
    EXPECT_FALSE(shows(other));
    frame();
    EXPECT_TRUE(shows(other));
    EXPECT_FALSE(shows(taken));
}

TEST_F(WeaponSlotTest, ThePairTravelsThroughTheSingletonSaversRecord) {
    const auto hook = slot(PlayerWeapon::Hook, 4, 21);
    touch(hook);
    platform::core::ByteBuffer record;
    // The record is written while the pair is (21, "tower").
    scene->singletoneSaver->save(record);
    // Another weapon taken in between, and the room built again.
    touch(slot(PlayerWeapon::RocketLauncher, 6, 22));
    const auto rebuilt = slot(PlayerWeapon::Hook, 4, 21);
    EXPECT_TRUE(shows(rebuilt));
    record.setPosition(0);
    // Loading the record restores the pair and hides the rebuilt slot 21 at once, without waiting
    // for a frame.
    scene->singletoneSaver->load(record);
    EXPECT_EQ(WeaponSlotModule::takenSlot, 21);
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "tower");
    EXPECT_FALSE(shows(rebuilt));
    // A record naming a slot of another room marks nothing here.
    platform::core::ByteBuffer elsewhere;
    // The record is written by hand as the layout Load reads: the slot id as an int, then the room
    // name as aligned UTF.
    elsewhere.writeInt(22);
    Util::writeAlignedUTF(elsewhere, "cellar");
    const auto rocket = slot(PlayerWeapon::RocketLauncher, 6, 22);
    elsewhere.setPosition(0);
    // The pair now names slot 22 of "cellar", so this room's slot 22 keeps its weapon.
    WeaponSlotModule::Load(elsewhere);
    EXPECT_TRUE(shows(rocket));
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "cellar");
}

}  // namespace
