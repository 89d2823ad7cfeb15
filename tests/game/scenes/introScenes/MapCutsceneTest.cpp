// Map cutscenes inside the player: the map read and built while the script is read, its layers
// put into the player's scene when shown and taken out when hidden, its "load" script run with
// the part as `this` ending the part with next (faded) or fast (at once), the skip button by the
// script's switch, and a second showing after going back built anew with its script run again.
#include <gtest/gtest.h>

#include <sstream>

#include "game/objects/MapLoader.hpp"
#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/introScenes/MapCutscene.hpp"
#include "platform/core/Error.hpp"

namespace {

using scenes::introScenes::CutsceneMode;
using scenes::introScenes::MapCutscene;

/// A 16 x 10 map with one tile layer (a floor row) and the given "load" script name.
std::string tmx(const std::string& load) {
    std::ostringstream out;
    out << R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="16" height="10" tilewidth="16" tileheight="16" infinite="0">)";
    if (!load.empty()) out << "<properties><property name=\"load\" value=\"" << load << "\"/></properties>";
    out << R"(<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="2" columns="2">
  <image source="tileset.png" width="32" height="16"/></tileset>
 <layer id="1" name="floor" width="16" height="10"><data encoding="csv">)";
    for (int i = 0; i < 160; ++i) out << (i ? "," : "") << (i >= 144 ? 1 : 0);
    out << "</data></layer></map>";
    return out.str();
}

class MapCutsceneTest : public cutscenetest::CutsceneFixture {
protected:
    void SetUp() override {
        CutsceneFixture::SetUp();
        picture("assets/maps/tileset.png", 512, 160);
        picture(objects::MapLoader::BORDER_PICTURE, 4, 4);
        assets->put("assets/intro/next.tmx", tmx("assets/intro/next.lvs"));
        assets->put("assets/intro/fast.tmx", tmx("assets/intro/fast.lvs"));
        assets->put("assets/intro/still.tmx", tmx(""));
        assets->put("assets/intro/next.lvs", "var part = this; delay(1, function() { part.next(); });");
        assets->put("assets/intro/fast.lvs", "var part = this; delay(1, function() { part.fast(); });");
    }
    void TearDown() override {
        objects::MapLoader::tilesets->clear();
        CutsceneFixture::TearDown();
    }
    std::shared_ptr<MapCutscene> part(std::size_t index) const {
        return std::dynamic_pointer_cast<MapCutscene>(player->script.at(index)->part);
    }
    bool layersIn(const std::shared_ptr<MapCutscene>& map) const {
        if (!map->loader || map->loader->layers.empty()) return false;
        for (const auto& layer : map->loader->layers)
            if (layer->get_scene() != player.get()) return false;
        return true;
    }
};

TEST_F(MapCutsceneTest, TheScriptEndsThePartWithAFadeOrAtOnce) {
    load("@TILEMAP: assets/intro/next.tmx // @TILEMAP: assets/intro/fast.tmx // #AFTER");
    const auto first = part(0), second = part(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hidden);
    EXPECT_FALSE(first->loader->layers.empty()) << "the map is built while the script is read";
    play();
    EXPECT_FALSE(first->hidden);
    EXPECT_TRUE(layersIn(first));
    ASSERT_NE(first->skip, nullptr);
    EXPECT_TRUE(inPlayer(first->skipEnt));
    run(1.05);
    EXPECT_TRUE(inPlayer(player->fadingEnt)) << "next fades to the following part";
    EXPECT_FALSE(first->hidden);
    run(0.5);
    EXPECT_TRUE(first->hidden);
    EXPECT_FALSE(inPlayer(first->skipEnt));
    EXPECT_EQ(player->program, second);
    EXPECT_TRUE(layersIn(second));
    run(1.1);
    EXPECT_EQ(player->mode, CutsceneMode::MText) << "fast plays the page at once";
    EXPECT_TRUE(second->hidden);
}

TEST_F(MapCutsceneTest, WithoutButtonsThereIsNoSkipAndAMapWithoutScriptWaits) {
    load("@SKIP_TEXT: 0 // @TILEMAP: assets/intro/still.tmx // #AFTER");
    const auto map = part(0);
    EXPECT_EQ(map->skip, nullptr);
    play();
    run(5);
    EXPECT_EQ(player->program, map);
}

TEST_F(MapCutsceneTest, ShownAgainAfterGoingBackTheMapIsBuiltAnewAndItsScriptRunsAgain) {
    load("@ANCHOR // @TILEMAP: assets/intro/fast.tmx // #AFTER // #LAST");
    const auto map = part(1);
    play();
    run(1.1);
    ASSERT_EQ(player->mode, CutsceneMode::MText);
    EXPECT_TRUE(map->hidden);
    EXPECT_TRUE(player->revert());
    run(0.55);
    EXPECT_EQ(player->program, map);
    EXPECT_TRUE(layersIn(map));
    run(1.1);
    EXPECT_EQ(player->mode, CutsceneMode::MText) << "the script ended the part again";
}

TEST_F(MapCutsceneTest, AMissingMapFailsWhileTheScriptIsRead) {
    try {
        load("#A //\n@TILEMAP: assets/intro/gone.tmx");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()), "assets/s/script.txt:2: Asset not found: \"assets/intro/gone.tmx\"");
    }
}

}  // namespace
