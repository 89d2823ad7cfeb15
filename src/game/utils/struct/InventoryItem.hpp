#pragma once
// An inventory entry: the key (one shared value stands for every key, so all keys are equal), or
// an artefact that takes an inventory slot, carrying the artefact's record. Two artefact items
// are equal when their records have the same name. The record owns its item, so the item points
// back to it weakly and keeps the record's name (which never changes) itself.
//
// As a Value an item is a value of the enum "utils.struct.InventoryItem": `TKey` (no argument)
// or `TArtefact` with the record (a scenes.ArtefactInfo instance) as its one argument, so level
// scripts and the class registry make and read items by name.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/EnumInfo.hpp"
#include "platform/core/ValueConvert.hpp"

namespace scenes {
class ArtefactInfo;
}

namespace utils::structs {

class InventoryItem {
public:
    enum class Kind { TKey, TArtefact };

    static InventoryItem TKey() { return InventoryItem(Kind::TKey, {}, "TKey"); }
    /// The item of an artefact record (never null).
    static InventoryItem TArtefact(std::shared_ptr<scenes::ArtefactInfo> record);
    /// An artefact item without a record (what a script gets for a name no artefact bears): it
    /// has the empty name, equals only another such item, and no inventory takes it.
    static InventoryItem TArtefactWithoutRecord() { return InventoryItem(Kind::TArtefact, {}, ""); }
    /// True for the item of TArtefactWithoutRecord.
    bool withoutRecord() const { return kind_ == Kind::TArtefact && name_.empty(); }

    Kind kind() const { return kind_; }
    /// The carried record; null for the key (and once the record is gone).
    std::shared_ptr<scenes::ArtefactInfo> record() const { return record_.lock(); }
    /// "TKey" for the key, else the name of the carried record: the item's saved form.
    const std::string& name() const { return name_; }

    friend bool operator==(const InventoryItem& a, const InventoryItem& b) {
        return a.kind_ == b.kind_ && a.name_ == b.name_;
    }

    /// The registered enum "utils.struct.InventoryItem" with its constructors TKey and TArtefact.
    static const platform::core::EnumInfo& enumInfo();
    /// The item as an enum value (TArtefact carries its record, or null for an item without a
    /// record; a record that is gone gives an Error, since the value could not name it).
    platform::core::Value toValue() const;
    /// An item from an enum value of this enum (TArtefact with null: the item without a record);
    /// null gives none. Any other value is an Error naming what was given.
    static std::optional<InventoryItem> fromValue(const platform::core::Value& value);

private:
    InventoryItem(Kind kind, std::weak_ptr<scenes::ArtefactInfo> record, std::string name)
        : kind_(kind), record_(std::move(record)), name_(std::move(name)) {}

    Kind kind_;
    std::weak_ptr<scenes::ArtefactInfo> record_;
    std::string name_;
};

}  // namespace utils::structs

template <>
struct platform::core::ValueConvert<utils::structs::InventoryItem> {
    static Value to(const utils::structs::InventoryItem& item) { return item.toValue(); }
    /// A value that is no item (null included) is an Error.
    static utils::structs::InventoryItem from(const Value& v);
};

template <>
struct platform::core::ValueConvert<std::optional<utils::structs::InventoryItem>> {
    static Value to(const std::optional<utils::structs::InventoryItem>& item) {
        return item ? item->toValue() : Value();
    }
    static std::optional<utils::structs::InventoryItem> from(const Value& v) {
        return utils::structs::InventoryItem::fromValue(v);
    }
};
