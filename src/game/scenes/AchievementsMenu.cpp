/*
 * Builds the achievements screen and runs the static operations on the shared `data` list. The
 * constructor makes an icon, a locked icon and a portrait per achievement; begin picks icon or
 * locked icon per entry, hands the row to the scroll list and links it for focus. The list's
 * selection drives showEntry. unlock and progress find an entry by id and end in markUnlocked,
 * which sets `last` so the next begin opens there; save and load move the counters to and from a
 * save record.
 */
#include "game/scenes/AchievementsMenu.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/UnicodeTools.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"

namespace scenes {

namespace {

/// The sprite autoSprite finds for the name; core::Error when the atlas has none.
std::shared_ptr<render::ExtSprite> picture(const std::string& name, int x = 0, int y = 0) {
    // A null result from autoSprite becomes a core::Error naming the missing picture, so
    // construction fails instead of storing null.
    auto sprite = utils::ImageUtil::autoSprite(name, x, y);
    if (!sprite) throw platform::core::Error("The achievements screen has no picture named " + name);
    return sprite;
}

std::shared_ptr<render::BlitText> makeText(const std::string& font, int x, int y, int color) {
    auto text = std::make_shared<render::BlitText>(font, AchievementsMenu::TEXT_WIDTH, 0, x, y);
    text->set_color(color);
    return text;
}

}  // namespace

AchievementsMenu::AchievementsMenu() {
    addGraphic(utils::ImageUtil::stamp("assets/gui/diary/bg.png"), BACKGROUND_LAYER);
    menuBar = gui::MenuBar::instance();
    list = std::make_shared<gui::components::ScrollList>(LIST_Y, *this);
    list->onSelect.add(platform::core::Callback<int>::bind(this, &AchievementsMenu::showEntry));
    unknown = utils::ImageUtil::sprite("assets/achievements/unknown.png", PORTRAIT_X, PORTRAIT_Y);
    locked = utils::ImageUtil::sprite("assets/achievements/locked.png", PORTRAIT_X, PORTRAIT_Y);
    // The four per-achievement vectors are filled in `data` order, so index i in each of them
    // belongs to data[i]; dispIcons starts as a copy of icons.
    for (const auto& achievement : data) {
        GraphicPtr icon = picture(achievement->images + "_icon");
        icons.push_back(icon);
        dispIcons.push_back(icon);
        if (achievement->secret)
            lockedIcons.push_back(utils::ImageUtil::stamp("assets/gui/navigation/hints.png"));
        else
            lockedIcons.push_back(picture("assets/achievements/locked_icon.png"));
        // The flag is overwritten from the store client whenever a screen is built, replacing what
        // load or unlock left in it.
        achievement->achieved = utils::integrations::IntegrationSteam::hasAchievement(achievement->id);
        portraits.push_back(picture(achievement->images, PORTRAIT_X, PORTRAIT_Y));
    }
    // Each shadow sits one pixel right of and below its text; the descriptions get y 0 here
    // because setDescription places them.
    header = makeText("main", 83, 66, HEADER_COLOR);
    auto headerShadow = makeText("main", 84, 67, SHADOW_COLOR);
    headerShadow->listenOther(header);
    description = makeText("hooge", 84, 0, DESCRIPTION_COLOR);
    descShadow = makeText("hooge", 85, 0, SHADOW_COLOR);
    descShadow->listenOther(description);
    disp = std::make_shared<render::ExtGraphiclist>(
        render::ExtGraphiclist::GraphicArray{headerShadow, header, descShadow, description});
    addGraphic(disp);
}

AchievementsMenu::~AchievementsMenu() {
    list->onSelect.remove(platform::core::Callback<int>::bind(this, &AchievementsMenu::showEntry));
}

std::shared_ptr<AchievementsMenu> AchievementsMenu::create() {
    auto screen = std::make_shared<AchievementsMenu>();
    // Scenes::achievements is what onAchievementClick opens, so a screen built by the constructor
    // alone is not reachable from the notice.
    Scenes::achievements = screen;
    return screen;
}

void AchievementsMenu::begin() {
    gui::GuiLinker::begin();
    // Refreshed on every opening so entries unlocked since the last visit show their own icon; the
    // loop stops at the shorter of the two vectors.
    for (std::size_t i = 0; i < dispIcons.size() && i < data.size(); ++i)
        dispIcons[i] = data[i]->achieved ? icons[i] : lockedIcons[i];
    list->setList(dispIcons);
    if (gui::GuiLinker::buttons) {
        gui::GuiLinker::buttons->push_back(list->left->button);
        gui::GuiLinker::buttons->push_back(list->right->button);
    }
    menuBar->inject(this);
    menuBar->injectBack(this);
    gui::GuiLinker::end();
    // The entry is selected only after linking ends; resetting `last` to 0 makes later openings
    // start at the first entry until another unlock.
    list->switchTo(last);
    last = 0;
    MenuScene::begin();
}

void AchievementsMenu::end() {
    if (gui::GuiController::i) gui::GuiController::i->clear();
    platform::engine::EngineScene::end();
}

void AchievementsMenu::update() {
    MenuScene::update();
    list->update();
}

std::string AchievementsMenu::text(const std::string& key) { return LocaleImpl::get(key); }

void AchievementsMenu::setHeader(const std::string& value) {
    const std::string upper = UnicodeTools::lookup(value, UnicodeTools::lowerToUpper);
    header->set_text(render::BlitText::wordWrapText(upper, header->defaultFont, TEXT_WIDTH));
}

void AchievementsMenu::setDescription(const std::string& value) {
    description->set_text(render::BlitText::wordWrapText(value, description->defaultFont, TEXT_WIDTH));
    // The description follows the laid-out header: a header at y 66 that wraps to 16 pixels puts
    // it at 66 + 16 + 10 = 92 and its shadow at 93, so setHeader must run first.
    description->y = header->y + header->height + DESCRIPTION_GAP;
    descShadow->y = description->y + 1;
}

void AchievementsMenu::showEntry(int index) {
    // Only one portrait is ever in disp: the previous one comes out first, also when the index
    // proves invalid.
    if (lastPortrait) disp->remove(lastPortrait);
    lastPortrait = nullptr;
    // Both sizes are checked since portraits was built from data; an index such as -1 or
    // data.size() leaves both texts empty and no portrait.
    if (index < 0 || index >= static_cast<int>(data.size()) || index >= static_cast<int>(portraits.size())) {
        header->set_text(std::nullopt);
        description->set_text(std::nullopt);
        return;
    }
    const Achievement& achievement = *data[static_cast<std::size_t>(index)];
    // An achieved secret entry falls through and shows its real portrait and texts.
    if (achievement.secret && !achievement.achieved) {
        lastPortrait = unknown;
        disp->add(lastPortrait);
        setHeader(text("#ACH_UNKNOWN"));
        // Placed below the name like every other description (it would otherwise keep the
        // place of the entry shown before, or the top of the screen).
        setDescription(text("#ACH_UNKNOWN_DESC"));
        return;
    }
    lastPortrait = achievement.achieved ? portraits[static_cast<std::size_t>(index)] : locked;
    disp->add(lastPortrait);
    setHeader(text("#ACH_NAME_" + achievement.id));
    std::string desc = text("#ACH_DESC_" + achievement.id);
    // The condition is appended with no separator, so any spacing has to come from the locale
    // strings.
    if (achievement.achieved)
        desc += platform::core::TextTools::replace(text("#ACH_CONDITION"), "<COND>", text("#ACH_COND_" + achievement.id));
    setDescription(desc);
}

// Linear search in file order: the first matching id wins, and `index` is written only on a match.
std::shared_ptr<Achievement> AchievementsMenu::find(const std::string& id, int* index) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i]->id != id) continue;
        if (index) *index = static_cast<int>(i);
        return data[i];
    }
    return nullptr;
}

void AchievementsMenu::markUnlocked(Achievement& achievement, int index) {
    utils::integrations::IntegrationSteam::unlockAchievement(achievement.id);
    achievement.achieved = true;
    last = index;
    // The HUD takes the notice also while another scene is current.
    const auto game = GameScene::i;
    // Without a running game scene or its HUD the unlock still counts, only without the notice.
    if (game && game->gui) {
        game->gui->showNotice(LocaleImpl::get("#ACHIEVEMENT_UNLOCKED"), &AchievementsMenu::onAchievementClick,
                              std::string("achievement"));
    }
}

void AchievementsMenu::unlock(const std::string& id) {
    int index = 0;
    const auto achievement = find(id, &index);
    if (!achievement || achievement->achieved) return;
    markUnlocked(*achievement, index);
}

void AchievementsMenu::progress(const std::string& id, int add, int total) {
    int index = 0;
    const auto achievement = find(id, &index);
    if (!achievement || achievement->achieved) return;
    // Worked example with total 8: from 1 adding 2 gives 3, which misses 6 and 4 but crosses 2, so
    // 3 of 8 is reported; from 1 adding 6 gives 7, which crosses 6 first and reports only that.
    const std::int32_t old = achievement->progress;
    const std::int32_t now = old + add;
    achievement->progress = now;
    if (now >= total) {
        markUnlocked(*achievement, index);
        return;
    }
    // Shares are tried from highest to lowest and the loop returns on the first crossing, so a
    // call sends at most one report; one that crosses no share sends none.
    for (const double share : {0.75, 0.5, 0.25}) {
        const double threshold = total * share;
        if (old < threshold && now >= threshold) {
            utils::integrations::IntegrationSteam::progressAchievement(id, now, total);
            return;
        }
    }
}

void AchievementsMenu::save(const platform::core::Value& record) {
    using platform::core::Value;
    Value list = Value::array();
    for (const auto& a : data)
        list.push(Value::object({{"achieved", Value(a->achieved)}, {"id", Value(a->id)}, {"progress", Value(a->progress)}}));
    record.set("achievements", list);
}

void AchievementsMenu::load(const platform::core::Value& record) {
    const platform::core::Value list = record.get("achievements");
    if (!list.isArray()) return;
    // The achieved flags come from the store client; only when its store was found damaged does
    // the record's own flag count, and the client is given the achievement back.
    const bool restore = utils::integrations::IntegrationSteam::achievementsLost();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto achievement = find(list[i].get("id").toText());
        if (!achievement) continue;
        achievement->progress = list[i].get("progress").toInt();
        const platform::core::Value achieved = list[i].get("achieved");
        // Only a real boolean true restores the flag, and nothing here clears one: a record
        // holding false leaves the client's flag as it is.
        if (restore && achieved.isBool() && achieved.toBool() && !achievement->achieved) {
            utils::integrations::IntegrationSteam::unlockAchievement(achievement->id);
            achievement->achieved = true;
        }
    }
}

void AchievementsMenu::onAchievementClick() {
    if (Main::instance && Scenes::achievements) Main::instance->set_scene(Scenes::achievements);
}

}  // namespace scenes

// Scripts see showEntry, the data list and the two static operations; missing arguments default to
// an empty id and 0, and both calls return an empty Value.
PM_REGISTER_CLASS(scenes::AchievementsMenu, "scenes.AchievementsMenu", scenes::MenuScene) {
    using T = scenes::AchievementsMenu;
    c.method("showEntry", &T::showEntry);
    c.staticList("data", &T::data);
    c.staticMethod("unlock", [](const platform::core::Arguments& a) {
        T::unlock(a.get<std::string>(0, ""));
        return platform::core::Value();
    });
    c.staticMethod("progress", [](const platform::core::Arguments& a) {
        T::progress(a.get<std::string>(0, ""), a.get<int>(1, 0), a.get<int>(2, 0));
        return platform::core::Value();
    });
}
