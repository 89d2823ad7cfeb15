// The boot steps that read the game's tables: "Global config" (with the achievements), "Tile
// data", "Object data", "Hints", "Diary" and "Artefacts".
#include "game/Boot.hpp"

#include <optional>

#include "game/Constants.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DecorationInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/HintData.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/AssetAccess.hpp"

void Boot::bootGlobalConfig() {
    using platform::core::Error;
    using platform::core::Value;
    // The whole object is kept as read; its shape is not checked here, unlike the achievement list
    // read next.
    Main::globalConfig = Constants::readConfig("assets/globalConfig.json");
    const std::string path = "assets/achievements.json";
    const Value list = Constants::readConfig(path);
    if (!list.isArray()) throw Error(path + ": the achievement list must be a list");
    // The achievements are collected in a local list and moved in at the end, so a bad entry
    // throws before AchievementsMenu::data is touched.
    std::vector<std::shared_ptr<scenes::Achievement>> achievements;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& entry = list[i];
        if (!entry.isObject()) throw Error(path + ", entry " + std::to_string(i) + ": an achievement must be an object");
        // id, images and secret are taken with toText and toBool without a type check, unlike the
        // hint and artefact fields below.
        achievements.push_back(std::make_shared<scenes::Achievement>(entry.get("id").toText(), entry.get("images").toText(),
                                                                     entry.get("secret").toBool()));
    }
    scenes::AchievementsMenu::data = std::move(achievements);
}

void Boot::bootTiles() {
    const std::string path = "assets/tileConfig.json";
    // The shape of the tile table is left to Constants::addTileTypes, which gets the path along
    // with the parsed value.
    Constants::addTileTypes(Constants::readConfig(path), path);
}

namespace {

/// The text of `field` of a table entry; a clear error naming the entry when it is not a text.
std::string tableTextField(const platform::core::Value& entry, const char* field, const std::string& where) {
    const platform::core::Value v = entry.get(field);
    // Only a text passes. A missing or numeric field gives an error such as:
    // assets/artefacts.json, entry 3: "type" must be a text.
    if (!v.isText()) throw platform::core::Error(where + ": \"" + field + "\" must be a text");
    return v.asText();
}

}  // namespace

void Boot::bootObjects() {
    const std::string path = "assets/objectConfig.json";
    const platform::core::Value config = Constants::readConfig(path);
    Constants::addObjectData(config, path);
}

void Boot::bootHints() {
    using platform::core::Error;
    using platform::core::Value;
    // hintMain is reset before reading, so a "main" that matches no hint leaves the first hint,
    // index 0, selected.
    hintMain = 0;
    const std::string path = "assets/gui/hints/hints.json";
    const Value config = Constants::readConfig(path);
    const Value list = config.get("hints");
    if (!list.isArray()) throw Error(path + ": \"hints\" must be a list");
    const Value mainName = config.get("main");
    // The old hints are cleared only after the list check passes, so a file without a "hints" list
    // leaves the previous hints in place.
    hints.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& h = list[i];
        const std::string entry = path + ", hint " + std::to_string(i);
        if (!h.isObject()) throw Error(entry + ": a hint must be an object");
        const std::string name = tableTextField(h, "name", entry);
        const std::string image = tableTextField(h, "image", entry);
        auto picture = utils::ImageUtil::autoSprite(image);
        if (!picture) throw Error(entry + ": no picture named " + image);
        // The hitbox spans the whole picture from the origin.
        auto hitbox = std::make_shared<gui::components::SimpleBox>(0, 0, picture->width, picture->height);
        hints.push_back(std::make_shared<scenes::HintData>(name, tableTextField(h, "desc", entry), picture, hitbox));
        // The third argument grows by 36 per hint: hint 0 gets 0 and hint 2 gets 72.
        picture->centerRelatively(16, 16, 36 * static_cast<int>(i), 0);
        // When several hints share the "main" name, the last one wins; a "main" that is absent or
        // not a text leaves 0.
        if (mainName.isText() && mainName.asText() == name) hintMain = static_cast<std::int32_t>(i);
    }
}

void Boot::bootDiary() {
    using platform::core::Error;
    using platform::core::TextTools;
    using platform::core::Value;
    // Both tables and defaultDiary are reset first, so an error part-way leaves only the entries
    // read in this run.
    scenes::DiaryMenu::diary.clear();
    scenes::DiaryMenu::diaryNames.clear();
    defaultDiary = "";
    const std::string listPath = "assets/diary.json";
    const Value names = Constants::readConfig(listPath);
    if (!names.isArray()) throw Error(listPath + ": the diary must be a list of entry names");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].isText()) throw Error(listPath + ", entry " + std::to_string(i) + ": an entry name must be a text");
        const std::string name = names[i].asText();
        const std::string path = "assets/diary/" + name + ".txt";
        const std::vector<std::string> lines =
            TextTools::split(platform::display::AssetAccess::instance().getText(path), "\n");
        std::size_t next = 0;
        bool unlocked = false;
        // A first line reading "!" after trimming marks the entry unlocked and is skipped before
        // the two picture lines.
        if (!lines.empty() && TextTools::trim(lines[0]) == "!") {
            ++next;
            unlocked = true;
            defaultDiary = name;
        }
        // With the "!" line at least three lines are needed, without it two.
        if (lines.size() < next + 2) throw Error(path + ": the icon and picture lines are missing");
        std::shared_ptr<render::ExtStamp> icon, display;
        try {
            icon = utils::ImageUtil::stamp(TextTools::trim(lines[next]));
            display = utils::ImageUtil::stamp(TextTools::trim(lines[next + 1]));
        } catch (const Error& e) {
            // A stamp error is prefixed with the entry's text path, for example
            // "assets/diary/<name>.txt: ...".
            throw Error(path + ": " + e.what());
        }
        next += 2;

        // Two empty lines in a row close a page; a single one is a line break within it.
        std::vector<std::string> pages;
        std::string page;
        bool lastEmpty = false;
        const auto closePage = [&] {
            // Each page goes through BlitText::wordWrapText with "hooge" and 150 before it is
            // kept; an empty page is dropped.
            if (!page.empty()) pages.push_back(render::BlitText::wordWrapText(page, "hooge", 150));
            page.clear();
        };
        for (std::size_t l = next; l < lines.size(); ++l) {
            const std::string t = TextTools::trim(lines[l]);
            // Example: the lines a, "", "", b give the pages "a\n" and "b". The first blank adds a
            // line break, and the second closes the page and resets lastEmpty.
            if (t.empty() && lastEmpty) {
                closePage();
                lastEmpty = false;
                continue;
            }
            lastEmpty = t.empty();
            // While the page is empty a blank line adds nothing, so blanks at the start of a page
            // vanish.
            page = page.empty() ? t : page + "\n" + t;
        }
        // This keeps the text that follows the last double blank.
        closePage();

        auto hitbox = std::make_shared<gui::components::SimpleBox>(0, 0, icon->width, icon->height);
        auto entry = std::make_shared<scenes::DiaryEntry>(name, unlocked, icon, display, std::move(pages), hitbox);
        scenes::DiaryMenu::diary.push_back(entry);
        // A repeated name keeps both entries in diary but only the later one in diaryNames.
        scenes::DiaryMenu::diaryNames[name] = entry;
    }
}

void Boot::bootArtefacts() {
    using platform::core::Error;
    using platform::core::Value;
    // Only Boot::artefacts is cleared; Progress::artefacts keeps names from an earlier run and has
    // each entry set again below.
    artefacts.clear();
    const std::string path = "assets/artefacts.json";
    const Value table = Constants::readConfig(path);
    if (!table.isArray()) throw Error(path + ": the artefact table must be a list");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Value& a = table[i];
        const std::string entry = path + ", entry " + std::to_string(i);
        if (!a.isObject()) throw Error(entry + ": an artefact must be an object");
        const std::string type = tableTextField(a, "type", entry);
        const std::string asset = tableTextField(a, "asset", entry);
        std::shared_ptr<render::ExtStamp> shadow, display;
        std::shared_ptr<render::ExtSprite> preview;
        try {
            const std::string shadowName = asset + "_shadow.png";
            // The picture asset + "_shadow.png" is used when it exists, else
            // ImageUtil::WHITE_PICTURE.
            shadow = utils::ImageUtil::stamp(utils::ImageUtil::hasImage(shadowName) ? shadowName
                                                                                     : utils::ImageUtil::WHITE_PICTURE);
            display = utils::ImageUtil::stamp(asset + ".png");
            const Value image = a.get("image");
            // Without an "image" text, autoSprite gets nullopt; the preview is only positioned
            // further down when it is non-null.
            preview = utils::ImageUtil::autoSprite(image.isText() ? std::optional<std::string>(image.asText())
                                                                  : std::nullopt);
        } catch (const Error& e) {
            // Stamp and sprite errors are prefixed with the entry, for example
            // "assets/artefacts.json, entry 2: ...".
            throw Error(entry + ": " + e.what());
        }
        if (preview) {
            preview->x = 19;
            preview->y = 41;
        }
        for (const auto& picture : {shadow, display}) {
            // Each picture is centred in a 19-pixel cell: a picture 15 pixels wide gets x 2.
            picture->x = (19 - picture->width) * 0.5;
            picture->y = (19 - picture->height) * 0.5;
        }
        const std::int32_t x = a.get("x").toInt();
        const std::int32_t y = a.get("y").toInt();
        // The hitbox is 19 square at 30·(x+2) and 30·y+16; for x 1 and y 2 that is 90 and 76.
        auto hitbox = std::make_shared<gui::components::SimpleBox>(30.0 * (x + 2), 30.0 * y + 16, 19, 19);
        // The stored cell is one less than the table's x and y, while the hitbox above uses them
        // as given.
        auto info = std::make_shared<scenes::ArtefactInfo>(type, shadow, display, preview, a.get("hidden").toInt() != 0,
                                                           hitbox, x - 1, y - 1);
        info->asset = asset;
        const Value displayPos = a.get("display_pos");
        // When "display_pos" is absent, display_x and display_y are left untouched; a non-list or
        // a list of fewer than two items throws.
        if (!displayPos.isNull()) {
            if (!displayPos.isArray() || displayPos.size() < 2)
                throw Error(entry + ": \"display_pos\" must be a list of two integers");
            info->display_x = displayPos[0].toInt();
            info->display_y = displayPos[1].toInt();
        }
        // Any non-zero "item" also makes an inventory item that refers back to this record.
        if (a.get("item").toInt() != 0) info->item = utils::structs::InventoryItem::TArtefact(info);
        const auto decoration = [&](const std::string& key) -> std::shared_ptr<scenes::DecorationInfo> {
            // A decoration exists only when its key is present; the key's _x and _y members are
            // read with toInt.
            if (!a.has(key)) return nullptr;
            return std::make_shared<scenes::DecorationInfo>(a.get(key).toText(), a.get(key + "_x").toInt(),
                                                            a.get(key + "_y").toInt());
        };
        info->activate = decoration("activate");
        info->done = decoration("done");
        info->inactive = decoration("inactive");
        artefacts.push_back(info);
        // A later artefact of the same name takes the earlier one's place in the map.
        Progress::artefacts.set(info->name, Value(info));
    }
}
