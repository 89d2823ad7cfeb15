/*
 * Turns an entity into a use point for a level script. init routes grid contacts to onContact and
 * the alternate use to onInteract, and loadProperties picks the prompt picture. A contact enables
 * the prompt while the conditions hold. A use checks them again, adds the memo to Progress::memo
 * and runs the script with the module as its argument. It then removes the entity from the scene
 * unless the script cleared removeSelf through cancel.
 */
#include "game/modules/interactive/ScriptedInteractor.hpp"

#include <optional>

#include <algorithm>

#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/utils/Scripter.hpp"

PM_REGISTER_CLASS(modules::interactive::ScriptedInteractor, "modules.interactive.ScriptedInteractor",
                  modules::Module) {
    using T = modules::interactive::ScriptedInteractor;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("use", &T::use);
    c.requiredField("icon", &T::icon);
    c.field("memo", &T::memo).takes<std::optional<std::string>>();
    c.field("conditions", &T::conditions).nullAsEmpty();
    c.field("script", &T::script).takes<std::optional<std::string>>();
    c.field("removeSelf", &T::removeSelf);
    c.method("cancel", &T::cancel);
    c.method("onContact", &T::onContact);
    c.method("onInteract", &T::onInteract);
}

namespace modules::interactive {

using platform::core::Value;

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

ScriptedInteractor::~ScriptedInteractor() {
    // Unhooks the two callbacks init registered, each only when its component is set.
    if (grid) grid->onContacted.remove(Contact::bind(this, &ScriptedInteractor::onContact));
    if (use) use->onAltUse.remove(platform::core::Callback<>::bind(this, &ScriptedInteractor::onInteract));
}

void ScriptedInteractor::init() {
    Module::init();
    grid = request<base::GridModule>();
    use = request<base::InteractionModule>();
    use->altUsable = true;
    use->onAltUse.add(platform::core::Callback<>::bind(this, &ScriptedInteractor::onInteract));
    grid->onContacted.add(Contact::bind(this, &ScriptedInteractor::onContact));
}

void ScriptedInteractor::added() {
    Module::added();
    // Marks the whole entity for the global save.
    parent->fullGlobal = true;
}

void ScriptedInteractor::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    memo = LevelObjectUtil::textValue(properties, "memo");
    conditions.clear();
    conditions = LevelObjectUtil::conditionList(properties, "condition").value_or(std::vector<std::string>{});
    // The prompt component is requested here, after init. With "item", the artefact record
    // supplies the picture: its own item when it has one, else an artefact item built from the
    // record.
    icon = request<visuals::InteractionVisualModule>();
    if (const auto item = LevelObjectUtil::text(properties, "item")) {
        const auto record = Progress::artefacts.get(*item).as<scenes::ArtefactInfo>();
        if (record)
            icon->initItem(record->item ? *record->item : utils::structs::InventoryItem::TArtefact(record));
        else
            icon->initIcon(nullptr);  // an unknown item shows the jump glyph
    } else {
        icon->initIcon(nullptr);
    }
    script = LevelObjectUtil::textValue(properties, "script");
}

void ScriptedInteractor::onContact(const std::shared_ptr<objects::ModularEntity>&) {
    if (icon) icon->set_enabled(Util::canActivate(conditions));
}

void ScriptedInteractor::onInteract() {
    // Uses are ignored while the conditions fail.
    if (!Util::canActivate(conditions)) return;
    if (!memo.isNull()) {
        const std::string name = memo.toText();
        // The memo is added only once, however often the interactor is used.
        if (std::find(Progress::memo.begin(), Progress::memo.end(), name) == Progress::memo.end())
            Progress::memo.push_back(name);
    }
    // removeSelf is set before the script runs, so a cancel() from inside the script is what keeps
    // the entity. The strong reference keeps this module alive while its own entity is removed.
    removeSelf = true;
    const auto keep = shared_from_this();
    if (!script.isNull()) utils::Scripter::run(script.toText(), Value(keep));
    // With no parent there is nothing to remove.
    if (!removeSelf || !parent) return;
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->remove(parent->self());
}

}  // namespace modules::interactive
