#pragma once
// The achievements screen, one of the pause screens: a row of icons under the tab bar and, for
// the selected achievement, its portrait, its name and its description. Its statics own the
// achievement list and its operations: unlocking, progress counters and the achievements record
// of the save.
//
// What an entry shows:
//   achieved               its icon, its portrait, "#ACH_NAME_<id>" in capitals, and
//                          "#ACH_DESC_<id>" followed by "#ACH_CONDITION" whose "<COND>" marks
//                          read "#ACH_COND_<id>";
//   locked, not secret     "locked_icon", the locked portrait, the name and "#ACH_DESC_<id>";
//   locked, secret         the hints picture as icon, the unknown portrait, "#ACH_UNKNOWN" in
//                          capitals and "#ACH_UNKNOWN_DESC".
// The description always starts 10 pixels below the laid-out name.

#include <memory>
#include <string>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ScrollList.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/Achievement.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/Value.hpp"

namespace scenes {

class AchievementsMenu : public MenuScene {
    PM_CLASS(AchievementsMenu)
public:
    using GraphicPtr = std::shared_ptr<render::SizedGraphic>;

    /// The background's layer, behind the graphics on the default layer.
    static constexpr int BACKGROUND_LAYER = 20;
    static constexpr int LIST_Y = 38;
    static constexpr int PORTRAIT_X = 15;
    static constexpr int PORTRAIT_Y = 63;
    static constexpr int TEXT_WIDTH = 162;
    /// Space between the laid-out name and the description.
    static constexpr int DESCRIPTION_GAP = 10;
    static constexpr int HEADER_COLOR = 0x478445;
    static constexpr int DESCRIPTION_COLOR = 0xF38B23;
    static constexpr int SHADOW_COLOR = 0x091726;

    /// Builds the screen for the achievements of `data` and takes each one's achieved flag from
    /// the store client. A picture the atlas lacks raises core::Error naming it. Use create,
    /// which also registers the screen.
    AchievementsMenu();
    ~AchievementsMenu() override;
    /// Builds the screen and registers it as Scenes::achievements and as the screen of the
    /// "achievements" hotkey.
    static std::shared_ptr<AchievementsMenu> create();

    /// Rebuilds the icon row from the achieved flags, collects the arrows and the tab bar for the
    /// focus controller, and selects the entry `last` (then forgets it).
    void begin() override;
    void end() override;
    void update() override;
    /// Shows the portrait and texts of the entry; the list's selection listener. An index
    /// outside the list shows nothing.
    void showEntry(int index);

    /// Every achievement in file order; the boot step "Global config" fills it.
    static inline std::vector<std::shared_ptr<Achievement>> data;
    /// Index of the achievement unlocked last; the screen opens there once.
    static inline int last = 0;

    /// Unlocks the first achievement of that id unless it is achieved already: reports it to the
    /// store client, sets `achieved` and `last` and shows the "#ACHIEVEMENT_UNLOCKED" notice on the
    /// HUD, whose click opens the achievements screen. Unknown ids do nothing.
    static void unlock(const std::string& id);
    /// Adds to the first achievement of that id (not when achieved): unlocks it at `total`, else
    /// reports the progress once when the counter passes 75 %, 50 % or 25 % of `total`.
    static void progress(const std::string& id, int add, int total);
    /// Sets the field "achievements" of `record` to one object per achievement ("achieved",
    /// "id", "progress").
    static void save(const platform::core::Value& record);
    /// Restores the progress counters from an achievements record. Achieved flags are read only
    /// when the store client lost its achievements: an achievement the record holds as achieved
    /// is then achieved again, in the client too. A record without a list under "achievements"
    /// changes nothing.
    static void load(const platform::core::Value& record);
    /// Makes the achievements screen current (the click on an unlock notice).
    static void onAchievementClick();

    std::shared_ptr<gui::MenuBar> menuBar;
    std::shared_ptr<gui::components::ScrollList> list;
    /// Per achievement (in `data` order at construction): its icon, the icon the row shows, its
    /// locked icon and its portrait.
    std::vector<GraphicPtr> icons;
    std::vector<GraphicPtr> dispIcons;
    std::vector<GraphicPtr> lockedIcons;
    std::vector<GraphicPtr> portraits;
    GraphicPtr unknown;
    GraphicPtr locked;
    /// The portrait in `disp` now, or null.
    GraphicPtr lastPortrait;
    std::shared_ptr<render::ExtGraphiclist> disp;
    std::shared_ptr<render::BlitText> header;
    std::shared_ptr<render::BlitText> description;
    std::shared_ptr<render::BlitText> descShadow;

private:
    static std::shared_ptr<Achievement> find(const std::string& id, int* index = nullptr);
    static void markUnlocked(Achievement& achievement, int index);
    /// The localised text of the key (context "data").
    static std::string text(const std::string& key);
    /// The header's text: in capitals, wrapped to the text width.
    void setHeader(const std::string& value);
    /// The description's text, wrapped to the text width, starting below the header.
    void setDescription(const std::string& value);
};

}  // namespace scenes
