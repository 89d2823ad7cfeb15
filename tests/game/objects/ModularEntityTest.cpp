/*
 * Tests how ModularEntity keeps its component modules: the list is sorted by descending priority
 * with ties kept in insertion order, and each exact class name holds only one component.
 * Components come in through the class registry, and add and remove set or clear their parent
 * pointer. Scene entry and exit, update, render, properties, postload, reset and position all pass
 * through to the components. Each test gets a fresh entity from the fixture, and SetUp clears the
 * shared callLog and the Probe::constructed counter that the probe modules write into.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProbeModules.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game//objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/engine/EngineScene.hpp"

using namespace probes;
using modules::Module;
using objects::ModularEntity;
using platform::core::Value;
using Log = std::vector<std::string>;

namespace {

class ModularEntityTest : public ::testing::Test {
protected:
    // The log and the counter are static and shared by all probes, so clearing them here keeps one
    // test's calls out of the next test's expected sequence.
    void SetUp() override {
        callLog.clear();
        Probe::constructed = 0;
    }
    // Held by shared_ptr because scenes take the entity shared, and one test resets it to check
    // what happens to components that outlive it.
    std::shared_ptr<ModularEntity> entity = std::make_shared<ModularEntity>();
};

// Cuts each registered name after its last dot, e.g. "test.objects.Beta" gives "Beta"; with no
// dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
std::vector<std::string> order(const ModularEntity& e) {
    std::vector<std::string> names;
    for (const auto& m : e.modules) names.push_back(m->get_name().substr(m->get_name().rfind('.') + 1));
    return names;
}

// Beta(5) stays ahead of Delta(5), and Alpha(0) stays ahead of Gamma(0), because ties keep the
// order in which they were added.
TEST_F(ModularEntityTest, ModulesAreOrderedByDescendingPriorityStableForTies) {
    entity->add(std::make_shared<Alpha>(0));
    entity->add(std::make_shared<Beta>(5));
    entity->add(std::make_shared<Gamma>(0));
    entity->add(std::make_shared<Delta>(5));
    EXPECT_EQ(order(*entity), (std::vector<std::string>{"Beta", "Delta", "Alpha", "Gamma"}));

    auto alpha = std::make_shared<Alpha>(1);
    auto beta = std::make_shared<Beta>(2);
    // The result is 1 when the first module has the lower priority (1 against 2), meaning it sorts
    // after the other; -1 means the reverse and 0 means equal.
    EXPECT_EQ(ModularEntity::moduleSort(*alpha, *beta), 1);
    EXPECT_EQ(ModularEntity::moduleSort(*beta, *alpha), -1);
    EXPECT_EQ(ModularEntity::moduleSort(*alpha, *alpha), 0);
}

TEST_F(ModularEntityTest, ChangedPriorityTakesEffectAtTheNextAdd) {
    auto alpha = std::make_shared<Alpha>(1);
    entity->add(alpha);
    entity->add(std::make_shared<Beta>(2));
    // Changing a priority does not re-sort on its own: the list stays Beta, Alpha until the next
    // add sorts it again with Alpha at 9.
    alpha->priority = 9;
    EXPECT_EQ(order(*entity), (std::vector<std::string>{"Beta", "Alpha"}));
    entity->add(std::make_shared<Gamma>(0));
    EXPECT_EQ(order(*entity), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // A NaN priority (only a damaged record gives one) sorts last instead of breaking the sort.
    alpha->priority = std::numeric_limits<double>::quiet_NaN();
    // The others sort Beta(2), Gamma(0), Delta(-1) and the NaN Alpha goes to the end.
    entity->add(std::make_shared<Delta>(-1));
    EXPECT_EQ(order(*entity), (std::vector<std::string>{"Beta", "Gamma", "Delta", "Alpha"}));
}

TEST_F(ModularEntityTest, RequestAlwaysConstructsAndReturnsTheRegisteredComponent) {
    const Value args[] = {Value(3.5)};
    // The arguments go to Alpha's registered constructor, which reads argument 0 as its priority.
    auto first = entity->request(Alpha::staticClass(), {args[0]});
    EXPECT_EQ(first->priority, 3.5);
    EXPECT_EQ(first->parent, entity.get());
    EXPECT_EQ(Probe::constructed, 1);
    // The second request builds a new instance, so the counter reaches 2, but it returns the one
    // already held; init and added run only once.
    auto again = entity->request<Alpha>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(Probe::constructed, 2);  // the second instance was made and dropped
    EXPECT_EQ(callLog, (Log{"init:Alpha", "added:Alpha"}));
    EXPECT_EQ(entity->modules.size(), 1u);
}

TEST_F(ModularEntityTest, ComponentWhoseInitFailsIsNotKept) {
    // Faulty::init always throws, and the entity must then hold nothing of it.
    EXPECT_THROW(entity->request<Faulty>(), platform::core::Error);
    EXPECT_FALSE(entity->hasFast<Faulty>());
    EXPECT_TRUE(entity->modules.empty());
    EXPECT_THROW(entity->request<Faulty>(), platform::core::Error);  // tried again, not found half-made
}

TEST_F(ModularEntityTest, RequestRefusesAClassThatIsNotAComponent) {
    // GameMap is registered but is not a component, so request throws and adds nothing.
    EXPECT_THROW(entity->request(objects::GameMap::staticClass()), platform::core::Error);
    EXPECT_TRUE(entity->modules.empty());
}

TEST_F(ModularEntityTest, LookupIsByExactClassName) {
    // Lookup goes by exact registered name, not by inheritance: an AlphaChild is not found as
    // Alpha or as Probe.
    auto child = entity->request<AlphaChild>();
    EXPECT_EQ(entity->getFast<AlphaChild>(), child);
    EXPECT_EQ(entity->getFast<Alpha>(), nullptr);
    EXPECT_FALSE(entity->hasFast<Alpha>());
    EXPECT_FALSE(entity->hasFast<Probe>());
    EXPECT_TRUE(entity->hasFast<AlphaChild>());
    EXPECT_EQ(entity->getFast("test.objects.AlphaChild"), child);
    EXPECT_EQ(entity->getFast("test.objects.NoSuchClass"), nullptr);
    // An Alpha can join beside its subclass: they have different names.
    EXPECT_TRUE(entity->add(std::make_shared<Alpha>()));
    EXPECT_EQ(entity->modules.size(), 2u);
}

TEST_F(ModularEntityTest, AddOfASecondComponentOfOneNameNeedsReplace) {
    auto first = std::make_shared<Alpha>();
    auto second = std::make_shared<Alpha>();
    EXPECT_TRUE(entity->add(first));
    // Without the replace flag, a second Alpha is refused, the first is kept and the refused one
    // gets no parent.
    EXPECT_FALSE(entity->add(second));
    EXPECT_EQ(entity->getFast<Alpha>(), first);
    EXPECT_EQ(second->parent, nullptr);
    EXPECT_EQ(entity->modules.size(), 1u);

    // With replace, the old component is detached (parent cleared) and the list holds only the new
    // one.
    EXPECT_TRUE(entity->add(second, true));
    EXPECT_EQ(entity->getFast<Alpha>(), second);
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_EQ(entity->modules, (ModularEntity::ModuleList{second}));
}

TEST_F(ModularEntityTest, RemoveTouchesOnlyItsOwnComponents) {
    auto other = std::make_shared<ModularEntity>();
    auto foreign = other->request<Alpha>();
    auto own = entity->request<Alpha>();
    // Removing a component that belongs to another entity still returns it, but leaves its parent
    // and this entity's own Alpha untouched.
    EXPECT_EQ(entity->remove(foreign), foreign);
    EXPECT_EQ(foreign->parent, other.get());
    EXPECT_EQ(entity->getFast<Alpha>(), own);

    EXPECT_EQ(entity->remove(own), own);
    EXPECT_EQ(own->parent, nullptr);
    EXPECT_TRUE(entity->modules.empty());
    EXPECT_FALSE(entity->hasFast<Alpha>());
}

TEST_F(ModularEntityTest, InitRunsRegisteredButNotYetListedSoSiblingsFindIt) {
    // During Requester::init it can already be found by getFast but is not yet in modules; the
    // Beta it requests finishes both init and added before Requester's added runs.
    auto requester = entity->request<Requester>();
    EXPECT_TRUE(requester->registeredDuringInit);
    EXPECT_FALSE(requester->listedDuringInit);
    EXPECT_EQ(callLog, (Log{"init:Requester", "init:Beta", "added:Beta", "added:Requester"}));
    EXPECT_EQ(order(*entity), (std::vector<std::string>{"Beta", "Requester"}));
    // add without the init flag does not initialise.
    callLog.clear();
    entity->add(std::make_shared<Gamma>());
    EXPECT_EQ(callLog, (Log{"added:Gamma"}));
}

TEST_F(ModularEntityTest, SceneEntryAndExitReachEveryComponent) {
    auto scene = std::make_shared<platform::engine::EngineScene>();
    auto alpha = entity->request<Alpha>();
    // The scene applies the add only at updateLists, which is when components get their scene and
    // entityAdded.
    scene->add(entity);
    scene->updateLists();
    EXPECT_EQ(alpha->scene, scene.get());

    // A component joining an entity already in a scene gets entityAdded at once, and removing it
    // gives entityRemoved and clears its scene.
    auto beta = entity->request<Beta>();  // joins an entity already in a scene
    EXPECT_EQ(beta->scene, scene.get());
    entity->remove(beta);
    EXPECT_EQ(beta->scene, nullptr);

    scene->remove(entity);
    scene->updateLists();
    EXPECT_EQ(alpha->scene, nullptr);
    EXPECT_EQ(callLog, (Log{"init:Alpha", "added:Alpha", "entityAdded:Alpha", "init:Beta", "added:Beta",
                            "entityAdded:Beta", "entityRemoved:Beta", "entityRemoved:Alpha"}));
}

// update skips the inactive Alpha and render skips the non-visible Gamma; the pre- and post-render
// events bracket the render calls.
TEST_F(ModularEntityTest, UpdateAndRenderFollowTheFlagsAndTheListOrder) {
    auto alpha = entity->request<Alpha>();
    auto beta = entity->request<Beta>();
    beta->priority = 1;
    entity->add(std::make_shared<Gamma>(-1));  // re-sorts: Beta, Alpha, Gamma
    alpha->visible = true;
    beta->visible = true;
    alpha->active = false;
    entity->preRenderEv.add([] { callLog.push_back("preRender"); });
    entity->postRenderEv.add([] { callLog.push_back("postRender"); });
    callLog.clear();
    entity->update();
    entity->render();
    EXPECT_EQ(callLog, (Log{"update:Beta", "update:Gamma", "preRender", "render:Beta", "render:Alpha", "postRender"}));
}

// Each of the three calls passes through all components in list order, Beta(2) before Alpha(1).
TEST_F(ModularEntityTest, PropertiesPostloadAndResetGoToEveryComponentInOrder) {
    entity->add(std::make_shared<Alpha>(1));
    entity->add(std::make_shared<Beta>(2));
    callLog.clear();
    entity->loadProperties({{"k", "v"}});
    entity->postload();
    entity->onReset();
    EXPECT_EQ(callLog, (Log{"loadProperties=v:Beta", "loadProperties=v:Alpha", "postload:Beta", "postload:Alpha",
                            "onReset:Beta", "onReset:Alpha"}));
}

TEST_F(ModularEntityTest, ComponentPositionIsTheParentsReportedPosition) {
    auto alpha = entity->request<Alpha>();
    // A component's x and y read and write its parent's position; once detached, get_x gives 0 and
    // request throws because there is no parent.
    entity->set_x(10);
    entity->set_y(20);
    EXPECT_EQ(alpha->get_x(), 10);
    alpha->set_y(7);
    EXPECT_EQ(entity->get_y(), 7);
    entity->remove(alpha);
    EXPECT_EQ(alpha->get_x(), 0);
    EXPECT_THROW(alpha->request<Beta>(), platform::core::Error);
}

TEST_F(ModularEntityTest, EntityUsesTheGridItIsGivenOrTheInGameScenesGrid) {
    // Without a GameScene, a new entity's weak map and game are empty; once GameScene::i exists, a
    // new entity takes its map and game, unless it is built with its own map.
    EXPECT_TRUE(entity->map.expired());
    EXPECT_TRUE(entity->game.expired());
    scenetest::makeGameScene();
    auto onScene = std::make_shared<ModularEntity>();
    EXPECT_EQ(onScene->map.lock(), scenes::GameScene::i->map);
    EXPECT_EQ(onScene->game.lock(), scenes::GameScene::i);
    auto own = std::make_shared<objects::GameMap>();
    auto built = std::make_shared<ModularEntity>(own);
    EXPECT_EQ(built->map.lock(), own);
    // Drops the scene so later tests again see an entity with no game scene.
    scenetest::dropGameScene();
}

TEST_F(ModularEntityTest, ComponentsOutlivingTheirEntityNoLongerPointToIt) {
    auto alpha = entity->request<Alpha>();
    // Destroying the entity clears the parent of any component still alive.
    entity.reset();
    EXPECT_EQ(alpha->parent, nullptr);
    EXPECT_EQ(alpha->get_parent(), nullptr);
}

}  // namespace
