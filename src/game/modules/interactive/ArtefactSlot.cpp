/*
 * Implements the artefact pedestal. `init` connects the alternative use to `onUse` and the grid
 * contacts to the prompt handlers, and `loadProperties` builds the pictures and the two prompt
 * animations from the artefact's record. `onUse` checks the artefact, its item, the inventory and
 * the conditions, then spends the item and calls `activate`. `activate` moves or holds the hero
 * and either starts the activation picture, whose loop end reaches `onActivated` and then `done`,
 * or calls `done` at once. Only `completed` goes into the global save, and `postload` replays
 * `done(true)` from it.
 */
#include "game/modules/interactive/ArtefactSlot.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include <algorithm>

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Regex.hpp"
#include "platform/core/TextTools.hpp"

PM_REGISTER_CLASS(modules::interactive::ArtefactSlot, "modules.interactive.ArtefactSlot", modules::Module) {
    using T = modules::interactive::ArtefactSlot;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("use", &T::use);
    c.field("completed", &T::completed);
    c.requiredField("art", &T::art);
    c.field("inactive", &T::inactive);
    c.field("activation", &T::activation);
    c.field("activated", &T::activated);
    c.requiredField("arrow", &T::arrow);
    c.requiredField("icon", &T::icon);
    c.field("memo", &T::memo);
    c.property("conditions", &T::get_conditions, &T::set_conditions).takes<std::optional<std::vector<std::string>>>();
    c.field("conditionFailText", &T::conditionFailText);
    c.field("script", &T::script);
    c.method("onUse", &T::onUse);
    c.method("activate", &T::activate);
    c.method("onActivated", &T::onActivated);
    // Wrapped by hand so that a call from a script without an argument passes false, as the C++
    // default does.
    c.method("done", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.done(a.get<bool>(0, false));
        return {};
    });
    c.method("onContactStart", &T::onContactStart);
    c.method("onContactEnd", &T::onContactEnd);
    c.staticField("STEP_DELAY", [] { return platform::core::Value(T::STEP_DELAY); });
}

namespace modules::interactive {

namespace {

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;


// Copies only x and y, so the same helper serves sprites and stamps.
template <class G>
void place(const std::shared_ptr<G>& graphic, const scenes::DecorationInfo& at) {
    graphic->x = at.x;
    graphic->y = at.y;
}

}  // namespace

// Removes the callbacks by binding the same object and members that `init` added. The null checks
// cover an entity whose `init` never ran.
ArtefactSlot::~ArtefactSlot() {
    if (use) use->onAltUse.remove(platform::core::Callback<>::bind(this, &ArtefactSlot::onUse));
    if (grid) {
        grid->onContacted.remove(Contact::bind(this, &ArtefactSlot::onContactStart));
        grid->onContactEnd.remove(Contact::bind(this, &ArtefactSlot::onContactEnd));
    }
}

void ArtefactSlot::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    use = request<base::InteractionModule>();
    use->altUsable = true;
    use->onAltUse.add(platform::core::Callback<>::bind(this, &ArtefactSlot::onUse));
    grid->onContacted.add(Contact::bind(this, &ArtefactSlot::onContactStart));
    grid->onContactEnd.add(Contact::bind(this, &ArtefactSlot::onContactEnd));
}

void ArtefactSlot::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    memo = LevelObjectUtil::text(properties, "memo");
    conditions = LevelObjectUtil::conditionList(properties, "condition");
    if (const auto text = LevelObjectUtil::text(properties, "conditionText"))
        conditionFailText = platform::core::Regex("\\\\n", "i").replaceAll(*text, "\n");
    script = LevelObjectUtil::text(properties, "script");
    const auto name = LevelObjectUtil::text(properties, "item");
    // A missing "item" property and an unknown name both leave `art` null and reach the throw
    // below.
    art = name ? Progress::artefacts.get(*name).as<scenes::ArtefactInfo>() : nullptr;
    if (!art)
        throw platform::core::Error("The artefact pedestal names no artefact of the table: \"" + name.value_or("") +
                                    "\"");

    // Each of the three pictures is optional and placed by its own offset from the record.
    if (art->inactive) {
        inactive = utils::ImageUtil::autoSprite(art->inactive->asset);
        place(inactive, *art->inactive);
        draw->add("inactive", inactive);
    }
    if (art->activate) {
        activation = utils::ImageUtil::sprite(art->activate->asset);
        place(activation, *art->activate);
        // The end of the first loop hands over to `onActivated`. The picture stays paused and
        // hidden until `activate`.
        activation->player->onLoopEnd.add(platform::core::Callback<>::bind(this, &ArtefactSlot::onActivated));
        activation->player->playing = false;
        activation->visible = false;
        draw->add("activation", activation);
    }
    if (art->done) {
        activated = utils::ImageUtil::autoSprite(art->done->asset);
        place(activated, *art->done);
        activated->player->playing = false;
        activated->visible = false;
        draw->add("done", activated);
    }

    arrow = utils::ImageUtil::sprite("assets/objects/decor_mark.png", 1, -9);
    if (!art->display) throw platform::core::Error("The artefact \"" + art->name + "\" has no picture");
    icon = utils::ImageUtil::stampCopy(*art->display);
    arrow->visible = false;
    icon->visible = false;
    // Centres the icon on the 16-pixel cell; for example, an icon 10 wide gets x = 3.
    icon->x = (16 - icon->width) * 0.5;
    draw->add("arrow", arrow);
    draw->add("icon", icon);

    // Each ProgramAnimation has a name of its own, so these are two components of the entity.
    arrowMotion = request<render::ProgramAnimation>();
    arrowMotion->setTarget(arrow);
    // The arrow moves over y -12, -11, -10, -11, -12 for 1, 1, 2, 1 and 3 steps, 8 steps in all
    // (0.48 s).
    arrowMotion->add(1, -12, STEP_DELAY);
    arrowMotion->add(1, -11, STEP_DELAY);
    arrowMotion->add(1, -10, 2 * STEP_DELAY);
    arrowMotion->add(1, -11, STEP_DELAY);
    arrowMotion->add(1, -12, 3 * STEP_DELAY);
    // The icon floats 14 pixels above its own height and moves 2 pixels down and back. It also
    // takes 8 steps over 2, 1, 2, 1 and 2, so the two prompts keep the same period.
    const double x0 = icon->x;
    const double y0 = -14 - icon->height;
    iconMotion = request<render::ProgramAnimation>();
    iconMotion->setTarget(icon);
    iconMotion->add(x0, y0, 2 * STEP_DELAY);
    iconMotion->add(x0, y0 + 1, STEP_DELAY);
    iconMotion->add(x0, y0 + 2, 2 * STEP_DELAY);
    iconMotion->add(x0, y0 + 1, STEP_DELAY);
    iconMotion->add(x0, y0, 2 * STEP_DELAY);
}

void ArtefactSlot::setPromptVisible(bool value) {
    if (arrow) arrow->visible = value;
    if (icon) icon->visible = value;
}

// A null value stands for "no conditions"; the setter returns what it stored, read back through
// the getter.
platform::core::Value ArtefactSlot::get_conditions() const {
    return conditions ? platform::core::ValueConvert<std::vector<std::string>>::to(*conditions) : platform::core::Value();
}

platform::core::Value ArtefactSlot::set_conditions(const platform::core::Value& value) {
    if (value.isNull())
        conditions.reset();
    else
        conditions = platform::core::ValueConvert<std::vector<std::string>>::from(value);
    return get_conditions();
}

// For map "cave" and guid 7 this gives "#map_cave_slot_7_conditionText"; without a parent it gives
// "#map__slot_0_conditionText".
std::string ArtefactSlot::conditionTextKey() const {
    return "#map_" + (parent ? parent->mapName : std::string()) + "_slot_" +
           std::to_string(parent ? parent->guid : 0) + "_conditionText";
}

void ArtefactSlot::onUse() {
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!art) {
        use->onAltUse.cancel();
        return;
    }
    // An artefact record without an item counts the same as not owning it.
    const auto inventory = Progress::inventory;
    if (!art->item || !inventory || !inventory->hasItem(*art->item)) {
        LevelObjectUtil::refuse(LevelObjectUtil::needId(art->name));
        use->onAltUse.cancel();
        return;
    }
    // `conditionFailText` only chooses between the keys. The words shown always come from the
    // locale, not from the property's text.
    if (!LevelObjectUtil::conditionsHold(conditions)) {
        const std::string text = conditionFailText ? LocaleImpl::get(conditionTextKey(), "auto")
                                                   : LocaleImpl::get("#SEQUENCE_WAIT");
        if (game) game->showText(text);
        use->onAltUse.cancel();
        return;
    }
    // A completed pedestal answers the checks above again but never takes a second copy: the
    // use is left to the jump.
    if (completed) {
        use->onAltUse.cancel();
        return;
    }
    // The item is spent before `activate`, so the pedestal only turns once the inventory has given
    // it up.
    inventory->useItem(*art->item);
    activate();
}

void ArtefactSlot::activate() {
    setPromptVisible(false);
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto hero = game ? game->player : nullptr;
    // Only a hero in the pedestal's own column is moved. The left cell is tried before the right,
    // and the hold under `LOCK` is released in `done`.
    if (hero && hero->grid && grid && hero->grid->get_gridX() == grid->get_gridX()) {
        const int x = grid->get_gridX(), y = grid->get_gridY();
        if (hero->movement && hero->movement->canStandIn(x - 1, y)) {
            hero->movement->stop();
            hero->walkLeft(true);
        } else if (hero->movement && hero->movement->canStandIn(x + 1, y)) {
            hero->movement->stop();
            hero->walkRight(true);
        } else {
            hero->lock(LOCK);
        }
    }
    // With an activation picture, `completed` is set while it plays, so a second use during the
    // animation is cancelled.
    if (inactive) inactive->visible = false;
    if (activation) {
        activation->player->set_frame(0);
        activation->player->playing = true;
        activation->visible = true;
    } else {
        done(false);  // its script still sees the pedestal uncompleted
    }
    completed = true;
}

void ArtefactSlot::onActivated() {
    // Guards against a loop end arriving after the activation picture is gone.
    if (!activation) return;
    activation->player->playing = false;
    activation->visible = false;
    done(false);
}

// Unlocks the hero on every call, even when `activate` never locked them, as in `postload`.
void ArtefactSlot::done(bool restore) {
    const auto game = LevelObjectUtil::gameOf(*this);
    if (game && game->player) game->player->unlock(LOCK);
    if (inactive) inactive->visible = false;
    if (activation) {
        activation->player->playing = false;
        activation->visible = false;
    }
    if (activated) {
        activated->visible = true;
        // Restarts the done picture from its first frame, both when completing and when restoring.
        activated->player->set_frame(0);
        activated->player->playing = true;
    }
    // A restore only rebuilds the pictures. The script and memo ran when the pedestal was first
    // completed.
    if (restore) return;
    if (script) utils::Scripter::run(*script, platform::core::Value());
    // The memo is appended only if it is not already in `Progress::memo`.
    if (memo && std::find(Progress::memo.begin(), Progress::memo.end(), *memo) == Progress::memo.end())
        Progress::memo.push_back(*memo);
}

void ArtefactSlot::onContactStart(const std::shared_ptr<objects::ModularEntity>& other) {
    // A completed pedestal never shows its prompt. The end of a contact hides it regardless, so it
    // cannot stay on.
    if (!completed && LevelObjectUtil::isHero(other)) setPromptVisible(true);
}

void ArtefactSlot::onContactEnd(const std::shared_ptr<objects::ModularEntity>& other) {
    if (LevelObjectUtil::isHero(other)) setPromptVisible(false);
}

void ArtefactSlot::postload() {
    Module::postload();
    // Runs after the global load has set `completed`, so a finished pedestal shows its done
    // picture again.
    if (completed) done(true);
    // The prompt always starts hidden after loading until the hero's next contact.
    setPromptVisible(false);
}

void ArtefactSlot::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeBool(completedKey, completed);
}

void ArtefactSlot::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    // Keys other than `completed` are skipped, and a block without that key leaves `completed` as
    // it was.
    while (block.next()) {
        if (block.key() == completedKey)
            completed = block.readBool();
        else
            block.skip();
    }
}

}  // namespace modules::interactive
