#pragma once
// A small artefact table in Progress::artefacts ("Lamp" and "Gem" take slots, "Coin",
// "CoinStar" and "Crystall" are counted, "Map" takes none) and a global configuration with
// "starPrice" 5; both are put back afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/core/Value.hpp"

namespace testsupport {

class ArtefactTableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedArtefacts = Progress::artefacts;
        savedConfig = Main::globalConfig;
        Progress::artefacts.clear();
        Main::globalConfig = platform::core::Value::object({{"starPrice", platform::core::Value(5)}});
        for (const char* name : {"Lamp", "Gem", "Coin", "CoinStar", "Crystall"}) addArtefact(name);
        addArtefact("Map", false);
    }
    void TearDown() override {
        Progress::artefacts = savedArtefacts;
        Main::globalConfig = savedConfig;
    }

    static std::shared_ptr<scenes::ArtefactInfo> addArtefact(const std::string& name, bool takesSlot = true) {
        auto record = std::make_shared<scenes::ArtefactInfo>(name);
        if (takesSlot) record->item = utils::structs::InventoryItem::TArtefact(record);
        Progress::artefacts.set(name, platform::core::Value(record));
        return record;
    }
    static utils::structs::InventoryItem item(const std::string& name) {
        if (name == "TKey") return utils::structs::InventoryItem::TKey();
        return *Progress::artefacts.get(name).as<scenes::ArtefactInfo>()->item;
    }

    platform::core::TextKeyMap savedArtefacts;
    platform::core::Value savedConfig;
};

}  // namespace testsupport
