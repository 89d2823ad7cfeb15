/*
 * Builds inventory items and converts them to and from values of the registered enum. The key
 * becomes index 0. An artefact becomes index 1, carrying its record, or null when it has no
 * record. Reading a value reverses this, and the ValueConvert specialisation turns a null value
 * into an Error rather than an empty item. A file-scope initializer calls enumInfo, so the enum is
 * registered at start-up and not only on first use.
 */
#include "game/utils/struct/InventoryItem.hpp"

#include "game/scenes/ArtefactInfo.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"

namespace utils::structs {

using platform::core::EnumInfo;
using platform::core::Error;
using platform::core::Value;

InventoryItem InventoryItem::TArtefact(std::shared_ptr<scenes::ArtefactInfo> record) {
    if (!record) throw Error("An artefact item needs the artefact's record");
    // The name is copied before record is moved into the constructor call, because argument
    // evaluation order is unspecified and record could already be empty when read.
    std::string name = record->name;
    return InventoryItem(Kind::TArtefact, std::move(record), std::move(name));
}

const EnumInfo& InventoryItem::enumInfo() {
    static const EnumInfo* info = [] {
        auto* e = new EnumInfo("utils.struct.InventoryItem", {{"TKey", 0}, {"TArtefact", 1}});
        platform::core::ClassRegistry::registerEnum(*e);
        return e;
    }();
    return *info;
}

Value InventoryItem::toValue() const {
    if (kind_ == Kind::TKey) return enumInfo().make(0);
    // The item holds its record weakly, so the record can be gone by now; converting then fails
    // instead of giving a value that names nothing.
    if (withoutRecord()) return enumInfo().make(1, {Value()});
    const auto carried = record();
    if (!carried) throw Error("The artefact item \"" + name_ + "\" has lost its record");
    return enumInfo().make(1, {Value(std::static_pointer_cast<platform::core::Object>(carried))});
}

std::optional<InventoryItem> InventoryItem::fromValue(const Value& value) {
    if (value.isNull()) return std::nullopt;
    // Only a value of this very enum is accepted, matched by the address of its EnumInfo.
    if (value.isEnum() && value.asEnum()->type == &enumInfo()) {
        const auto& e = *value.asEnum();
        if (e.index == 0) return TKey();
        if (e.args.empty() || e.args[0].isNull()) return TArtefactWithoutRecord();
        const auto carried = e.args[0].as<scenes::ArtefactInfo>();
        if (!carried) throw Error("An artefact item needs the artefact's record, not " + e.args[0].toText());
        return TArtefact(carried);
    }
    throw Error("Not an inventory item: " + value.toText());
}

}  // namespace utils::structs

utils::structs::InventoryItem platform::core::ValueConvert<utils::structs::InventoryItem>::from(const Value& v) {
    auto item = utils::structs::InventoryItem::fromValue(v);
    if (!item) throw Error("Not an inventory item: null");
    return *item;
}

namespace {
// Forces the registration during static initialisation.
[[maybe_unused, gnu::used]] const bool inventoryItemRegistered = (utils::structs::InventoryItem::enumInfo(), true);
}
