#pragma once
// A scroll: a one-cell object that shows its localised hint or story text ("#map_<room>_hint_<id>
// _text", context "auto") when the hero touches it and again whenever the hero uses it with the
// jump control, subject to its condition list, optionally only once. Hint scrolls read themselves
// on contact only while the setting `showHints` is on; story scrolls always do. The jump press on
// a scroll's cell is always taken, whether or not a text shows.
//
// Global state: the base block, then one field, `shown` (Bool): a one-time scroll that was read
// stays read for the rest of the game. The room save is the base one.

#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/Value.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtStamp;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class Scroll : public Module {
    PM_CLASS(Scroll)
public:
    static constexpr std::int32_t shownKey = platform::core::FieldKey::of("shown", "Bool");
    static constexpr const char* ICON_PICTURE = "assets/objects/scroll.png";

    Scroll() = default;
    ~Scroll() override;

    /// The grid's contacts, the render component, and the prompt (jump glyph) switched off but
    /// usable with the jump control.
    void init() override;
    /// "text", "story", "condition", "noicon", "onetime".
    void loadProperties(const PropertyTable& properties) override;
    /// The picture shows only while the scroll could read itself.
    void entityAdded() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// Whether the text may show now: not a one-time scroll already read, the conditions hold,
    /// and a story scroll, hints on, or forced.
    bool canBeActivated(bool force);
    /// The hero touched the scroll while its prompt is off: an automatic reading, and the prompt
    /// next frame.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    void enableInteractor();
    void checkEnabled();
    /// The jump use: a forced reading.
    void onInteract();
    /// Shows the text when canBeActivated(force).
    void tryActivate(bool force);

    bool get_shown() const { return shown; }
    /// Sets `shown`, re-evaluates the picture and checks the prompt next frame.
    bool set_shown(bool value);
    /// The locale key of the text.
    std::string textKey() const;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::vector<std::string> conditions;
    /// The "text" property with its line-break marks turned into line breaks; null when absent.
    platform::core::Value text;
    bool oneTime = false;
    bool shown = false;
    /// The scroll has shown its text since it was built.
    bool _shown = false;
    std::shared_ptr<render::ExtStamp> icon;
    bool isStory = false;
    std::shared_ptr<visuals::InteractionVisualModule> use;

    /// The user setting: hint scrolls read themselves on contact.
    static inline bool showHints = true;
};

}  // namespace modules::interactive
