#pragma once
// A talking character: a figure standing in a room ("assets/chars/" + its entity's name), with a
// talk spot in the cell in front of it (a second entity carrying the talk prompt). Stepping onto
// the talk spot can run a script and shows the prompt; pressing jump there opens the conversation
// box with the character's pages, portrait, voices and speech sound; closing the box can run
// scripts and unlock a diary entry. A story character starts talking by itself the first time the
// hero steps onto its talk spot.
//
// Pages come from the properties "text" and "text0".."text19" (keys "#map_<room>_npc_<id>_<name>
// _text" and that key followed by the page number, context "auto"), or, with the property
// "script", from a dialog file "assets/chars/dialogs/<script>_<r>.txt" whose r a level script
// ("assets/chars/dialogs/<script>.txt") chooses at the moment of speaking.
//
// Global state: the base block, then `storyNpc` (Bool) and `spriteName` (text). The room save is
// the base one.

#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/Value.hpp"

namespace objects {
class ModularEntity;
}
namespace platform::engine {
class EngineSound;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class NPC : public Module {
    PM_CLASS(NPC)
public:
    static constexpr std::int32_t storyNpcKey = platform::core::FieldKey::of("storyNpc", "Bool");
    static constexpr std::int32_t spriteNameKey = platform::core::FieldKey::of("spriteName", "String");
    static constexpr const char* DIALOG_FOLDER = "assets/chars/dialogs/";
    /// Pages beyond "text": "text0" to "text" + (PAGES - 1).
    static constexpr int PAGES = 20;

    NPC() = default;
    ~NPC() override;

    /// The grid and render components and the talk spot with its prompt (jump glyph).
    void init() override;
    /// "flip", "icon_script", "dialog_end", "sound", "script", "text", "text0".."text19", "voice",
    /// "diary", "condition", "iconCondition", "story_npc"; the body is named after the entity.
    void loadProperties(const PropertyTable& properties) override;
    /// Puts the talk spot in front of the character and adds it to the scene.
    void entityAdded() override;
    void entityRemoved() override;
    /// Passes the reset on to the talk spot.
    void onReset() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// Opens the conversation box with the pages of a dialog file.
    void invoke(const std::string& path);
    /// The jump use on the talk spot (and a story character's first contact).
    void onSpeak();
    /// Replaces the body picture, bottom-centred on the cell.
    void setSpriteName(const std::string& name);
    /// The conversation box closed.
    void onDialogClosed();
    /// Any entity entered the talk spot.
    void onEyeContact(const std::shared_ptr<objects::ModularEntity>& other);

    const std::string& get_spriteName() const { return spriteName; }
    /// Rebuilds the body when the name changes.
    std::string set_spriteName(const std::string& name);
    /// The locale key of the property pages: page "text" has it, page "text<i>" has it + i.
    std::string baseKey() const;

    /// "assets/chars/dialogs/" + the property "script", or null.
    platform::core::Value extendScript;
    std::vector<std::string> texts;
    std::vector<std::string> keys;
    /// One voice clip per page; empty without "voice".
    std::vector<std::shared_ptr<platform::engine::EngineSound>> voices;
    bool hasVoices = false;
    platform::core::Value diary;
    bool storyNpc = false;
    std::vector<std::string> condition;
    platform::core::Value iconScript;
    platform::core::Value dialogEndScript;
    std::string spriteName;
    bool flipped = false;
    std::shared_ptr<objects::ModularEntity> useIconEnt;
    std::shared_ptr<visuals::InteractionVisualModule> useIcon;
    std::vector<std::string> iconCondition;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::string soundType = "dialog";

private:
    /// Hands the pages to the scene's conversation box.
    void openDialog();
    platform::core::Value self();
};

}  // namespace modules::interactive
