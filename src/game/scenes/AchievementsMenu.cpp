#include "game/scenes/AchievementsMenu.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"

namespace scenes {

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
    if (game && game->gui) {
        game->gui->showNotice(LocaleImpl::get("#ACHIEVEMENT_UNLOCKED"), &AchievementsMenu::onAchievementClick);
        // Minimal: the HUD's notice takes no sound yet; "achievement" goes with it once it does.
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
    const std::int32_t old = achievement->progress;
    const std::int32_t now = old + add;
    achievement->progress = now;
    if (now >= total) {
        markUnlocked(*achievement, index);
        return;
    }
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
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto achievement = find(list[i].get("id").toText());
        if (achievement) achievement->progress = list[i].get("progress").toInt();
    }
}

void AchievementsMenu::onAchievementClick() {
    if (Main::instance && Scenes::achievements) Main::instance->set_scene(Scenes::achievements);
}

}  // namespace scenes

PM_REGISTER_CLASS(scenes::AchievementsMenu, "scenes.AchievementsMenu", platform::engine::EngineScene) {
    using T = scenes::AchievementsMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.staticMethod("unlock", [](const platform::core::Arguments& a) {
        T::unlock(a.get<std::string>(0, ""));
        return platform::core::Value();
    });
    c.staticMethod("progress", [](const platform::core::Arguments& a) {
        T::progress(a.get<std::string>(0, ""), a.get<int>(1, 0), a.get<int>(2, 0));
        return platform::core::Value();
    });
}
