/*
 * Builds a talking character out of two entities: its own, carrying the body picture, and a
 * talk-spot entity created in init. The talk spot is placed in the cell the character faces and is
 * added to and removed from the scene along with it. Contacts on the talk spot run the icon
 * script, enable the prompt by condition and start a story character's first conversation. A jump
 * use there goes through onSpeak, which either opens the property pages or lets a level script
 * choose a dialog file for invoke. openDialog hands pages, locale keys, voices, diary and sound to
 * the scene's conversation box, whose closing calls onDialogClosed.
 */
#include "game/modules/interactive/NPC.hpp"

#include <optional>

#include "game/LocaleImpl.hpp"
#include "game/Util.hpp"
#include "game/gui/Dialog.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/core/PathText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineSound.hpp"

// Optional-text fields take a text or null, and the condition lists and voices read a null as
// empty.
PM_REGISTER_CLASS(modules::interactive::NPC, "modules.interactive.NPC", modules::Module) {
    using T = modules::interactive::NPC;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("extendScript", &T::extendScript).takes<std::optional<std::string>>();
    c.field("texts", &T::texts);
    c.field("keys", &T::keys);
    c.field("diary", &T::diary).takes<std::optional<std::string>>();
    c.field("storyNpc", &T::storyNpc);
    c.field("condition", &T::condition).nullAsEmpty();
    c.field("iconScript", &T::iconScript).takes<std::optional<std::string>>();
    c.field("dialogEndScript", &T::dialogEndScript).takes<std::optional<std::string>>();
    c.property("spriteName", &T::get_spriteName, &T::set_spriteName);
    c.field("flipped", &T::flipped);
    c.requiredField("useIconEnt", &T::useIconEnt);
    c.requiredField("useIcon", &T::useIcon);
    c.field("iconCondition", &T::iconCondition).nullAsEmpty();
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.field("soundType", &T::soundType);
    c.field("voices", &T::voices).nullAsEmpty();
    c.method("invoke", &T::invoke);
    c.method("onSpeak", &T::onSpeak);
    c.method("setSpriteName", &T::setSpriteName);
    c.method("onDialogClosed", &T::onDialogClosed);
    c.method("onEyeContact", &T::onEyeContact);
}

// These keys are written into global saves. The build fails if FieldKey::of ever yields other
// values, which would leave saved entries falling into globalLoad's skip branch.
static_assert(modules::interactive::NPC::storyNpcKey == static_cast<std::int32_t>(0xE68C3B36));
static_assert(modules::interactive::NPC::spriteNameKey == static_cast<std::int32_t>(0x24B951E1));

namespace modules::interactive {

using platform::core::Value;

namespace {

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;

/// The locale table "auto" holds the key (a missing key comes back unchanged).
bool localised(const std::string& key) { return LocaleImpl::get(key, "auto") != key; }
}  // namespace

NPC::~NPC() {
    // Unhooks both talk-spot callbacks, since the talk-spot entity is also held by the scene.
    if (!useIcon) return;
    if (useIcon->use) useIcon->use->onAltUse.remove(platform::core::Callback<>::bind(this, &NPC::onSpeak));
    if (useIcon->grid) useIcon->grid->onContacted.remove(Contact::bind(this, &NPC::onEyeContact));
}

Value NPC::self() { return Value(shared_from_this()); }

void NPC::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    // storyNpc is reset here, so only "story_npc" or a global load can set it. The talk spot
    // starts with the jump glyph and accepts the alternate use. That press goes to onSpeak, and
    // any contact on its grid goes to onEyeContact.
    storyNpc = false;
    useIconEnt = std::make_shared<objects::ModularEntity>();
    useIcon = useIconEnt->request<visuals::InteractionVisualModule>();
    useIcon->initIcon(nullptr);
    useIcon->use->altUsable = true;
    useIcon->use->onAltUse.add(platform::core::Callback<>::bind(this, &NPC::onSpeak));
    useIcon->grid->onContacted.add(Contact::bind(this, &NPC::onEyeContact));
}

void NPC::loadProperties(const PropertyTable& properties) {
    // "flip" has to be read before setSpriteName, which mirrors the new picture according to
    // flipped.
    if (LevelObjectUtil::has(properties, "flip")) flipped = true;
    setSpriteName(parent->name);
    iconScript = LevelObjectUtil::textValue(properties, "icon_script");
    dialogEndScript = LevelObjectUtil::textValue(properties, "dialog_end");
    // Only demon, high and low select a variant such as "dialog_high"; any other value keeps plain
    // "dialog".
    soundType = "dialog";
    if (const auto sound = LevelObjectUtil::text(properties, "sound")) {
        if (*sound == "demon" || *sound == "high" || *sound == "low") soundType = "dialog_" + *sound;
    }
    texts.clear();
    // With a script, texts stays empty and the pages come later from invoke, which also rebuilds
    // keys.
    if (const auto script = LevelObjectUtil::text(properties, "script")) {
        extendScript = std::string(DIALOG_FOLDER) + *script;
    } else {
        keys.clear();
        const std::string base = baseKey();
        if (const auto page = LevelObjectUtil::text(properties, "text")) {
            texts.push_back(LevelObjectUtil::lineBreaks(*page));
            keys.push_back(base);
        }
        // Each slot either brings its own text with its key, or adds the key alone when only the
        // locale table has it, so keys can outnumber texts. For example, with "text" and "text1"
        // set and only base + "0" in the locale table, texts holds 2 pages and keys holds base,
        // base0 and base1.
        for (int i = 0; i < PAGES; ++i) {
            const std::string key = base + std::to_string(i);
            if (const auto page = LevelObjectUtil::text(properties, "text" + std::to_string(i))) {
                texts.push_back(LevelObjectUtil::lineBreaks(*page));
                keys.push_back(key);
            } else if (localised(key)) {
                keys.push_back(key);
            }
        }
        if (const auto voice = LevelObjectUtil::text(properties, "voice")) {
            hasVoices = true;
            voices.clear();
            // One clip is made per property page, numbered from v0. With voice "old" and two
            // pages, "assets/sfx/voice/old/v0.ogg" and "assets/sfx/voice/old/v1.ogg" are created.
            for (std::size_t i = 0; i < texts.size(); ++i)
                voices.push_back(std::make_shared<platform::engine::EngineSound>(
                    "assets/sfx/voice/" + *voice + "/v" + std::to_string(i) + ".ogg", "sfx"));
        }
    }
    diary = LevelObjectUtil::textValue(properties, "diary");
    // A missing condition property gives an empty list.
    condition = LevelObjectUtil::conditionList(properties, "condition").value_or(std::vector<std::string>{});
    iconCondition = LevelObjectUtil::conditionList(properties, "iconCondition").value_or(std::vector<std::string>{});
    if (LevelObjectUtil::has(properties, "story_npc")) storyNpc = true;
}

std::string NPC::baseKey() const {
    // For map "cave", guid 12 and entity name "miner", this gives "#map_cave_npc_12_miner_text".
    // Page 3's key is "#map_cave_npc_12_miner_text3".
    return "#map_" + parent->mapName + "_npc_" + std::to_string(parent->guid) + "_" + parent->name + "_text";
}

void NPC::setSpriteName(const std::string& name) {
    // The old body is removed first, so a name with no picture leaves the character with none
    // rather than the previous one.
    draw->remove("body");
    if (const auto picture = utils::ImageUtil::autoSprite("assets/chars/" + name)) {
        // Centres the picture across the 16-pixel cell and stands its bottom on the cell's bottom
        // edge. A 10 by 24 picture gets x 3 and y -8.
        picture->x = (16 - picture->width) * 0.5;
        picture->y = 16 - picture->height;
        if (flipped) picture->flipped = true;
        draw->add("body", picture);
    } else {
        // Without a picture the character stands invisible and still talks.
        platform::core::TraceLog::trace(Value("No picture for the character \"" + name + "\""));
    }
    // The name is stored even when no picture loaded.
    spriteName = name;
}

std::string NPC::set_spriteName(const std::string& name) {
    // Skips the rebuild when the name is unchanged.
    if (name != spriteName) setSpriteName(name);
    return spriteName;
}

void NPC::entityAdded() {
    Module::entityAdded();
    const auto body = draw->getImage("body");
    // The talk spot goes one cell right when the body is flipped and one cell left otherwise. The
    // body's own flag wins over the field whenever a body exists.
    const int d = (body ? body->flipped : flipped) ? 1 : -1;
    useIcon->grid->setGrid(grid->rawGridX + d, grid->rawGridY);
    // The talk spot shares the character's layer.
    useIconEnt->set_layer(parent->get_layer());
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->add(useIconEnt);
}

void NPC::entityRemoved() {
    Module::entityRemoved();
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->remove(useIconEnt);
}

void NPC::onReset() {
    Module::onReset();
    useIconEnt->onReset();
}

void NPC::onEyeContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // The strong reference keeps this module alive to the end of the call even if a script removes
    // the character. The prompt's state is decided after the icon script runs, so condition
    // changes the script makes already count.
    const auto keep = shared_from_this();
    if (!iconScript.isNull()) utils::Scripter::run(iconScript.toText(), self());
    useIcon->set_enabled(Util::canActivate(iconCondition));
    // The flag is cleared before speaking, so later contacts no longer start the conversation, and
    // the global save keeps it cleared. Contacts by entities without a player component never
    // trigger it.
    if (storyNpc && other && other->hasFast<PlayerModule>()) {
        storyNpc = false;
        onSpeak();
    }
}

void NPC::onSpeak() {
    const auto game = LevelObjectUtil::gameOf(*this);
    // Nothing happens without a conversation box, while it is busy, or while the condition list
    // fails. The prompt is hidden only once these checks pass.
    if (!game || !game->dialog || game->dialog->busy || !Util::canActivate(condition)) return;
    const auto keep = shared_from_this();
    useIcon->hide();
    if (!extendScript.isNull()) {
        const std::string script = extendScript.toText();
        // The chooser script returns the dialog file's suffix. For extendScript
        // "assets/chars/dialogs/guard" and a result "2", invoke loads
        // "assets/chars/dialogs/guard_2.txt". A null result opens nothing.
        const Value choice = utils::Scripter::run(script + ".txt", self());
        if (choice.isNull()) return;
        invoke(script + "_" + choice.toText() + ".txt");
        return;
    }
    openDialog();
}

void NPC::invoke(const std::string& path) {
    // Pages are the pieces between "//" separators. The keys below run from 0 to PAGES - 1,
    // whatever the number of pages in the file.
    texts = platform::core::TextTools::split(platform::display::AssetAccess::instance().getText(path), "//");
    keys.clear();
    // Every page is trimmed, and every key the locale table holds is handed on.
    for (auto& page : texts) page = platform::core::TextTools::trim(page);
    const std::string base = "#dialog_" + platform::core::PathText::baseName(path) + "_";
    for (int i = 0; i < PAGES; ++i) {
        if (localised(base + std::to_string(i))) keys.push_back(base + std::to_string(i));
    }
    openDialog();
}

void NPC::openDialog() {
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!game || !game->dialog) return;
    auto& dialog = *game->dialog;
    // Voices are handed over only after the property "voice" was seen, and the diary only when
    // set.
    if (hasVoices) dialog.setVoices(voices);
    if (!diary.isNull()) dialog.setDiary(diary.toText());
    dialog.setLocaleKeys(keys);
    dialog.dialogSound = soundType;
    dialog.show(texts, spriteName);
    dialog.onComplete = LevelObjectUtil::guarded(this, &NPC::onDialogClosed);
}

void NPC::onDialogClosed() {
    const auto keep = shared_from_this();
    if (!iconScript.isNull()) utils::Scripter::run(iconScript.toText(), self());
    if (useIcon->shown) useIcon->show();
    if (!dialogEndScript.isNull()) utils::Scripter::run(dialogEndScript.toText(), self());
}

void NPC::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    // Each field is written under its fixed key, so globalLoad can read them in any order.
    FieldBlockWriter block(stream);
    block.writeBool(storyNpcKey, storyNpc);
    block.writeString(spriteNameKey, spriteName);
}

void NPC::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    // Entries are read until the block ends, and unknown keys are skipped. A loaded sprite name
    // rebuilds the body only when it differs from the current one.
    while (block.next()) {
        switch (block.key()) {
            case storyNpcKey: storyNpc = block.readBool(); break;
            case spriteNameKey: set_spriteName(block.readString()); break;
            default: block.skip();
        }
    }
}

}  // namespace modules::interactive
