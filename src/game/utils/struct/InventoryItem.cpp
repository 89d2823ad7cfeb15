#include "game/utils/struct/InventoryItem.hpp"

#include "game/scenes/ArtefactInfo.hpp"
#include "platform/core/Error.hpp"

namespace utils::structs {

InventoryItem InventoryItem::TArtefact(std::shared_ptr<scenes::ArtefactInfo> record) {
    if (!record) throw platform::core::Error("An artefact item needs the artefact's record");
    std::string name = record->name;
    return InventoryItem(Kind::TArtefact, std::move(record), std::move(name));
}

}  // namespace utils::structs
