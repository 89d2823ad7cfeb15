#pragma once
// An inventory entry: the key (one shared value stands for every key, so all keys are equal), or
// an artefact that takes an inventory slot, carrying the artefact's record. Two artefact items
// are equal when their records have the same name. The record owns its item, so the item points
// back to it weakly and keeps the record's name (which never changes) itself.
// Minimal: a C++ value only; it is not yet an enum of the class registry (scripts and saved
// records cannot make one by name).

#include <memory>
#include <string>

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

    Kind kind() const { return kind_; }
    /// The carried record; null for the key (and once the record is gone).
    std::shared_ptr<scenes::ArtefactInfo> record() const { return record_.lock(); }
    /// "TKey" for the key, else the name of the carried record.
    const std::string& name() const { return name_; }

    friend bool operator==(const InventoryItem& a, const InventoryItem& b) {
        return a.kind_ == b.kind_ && a.name_ == b.name_;
    }

private:
    InventoryItem(Kind kind, std::weak_ptr<scenes::ArtefactInfo> record, std::string name)
        : kind_(kind), record_(std::move(record)), name_(std::move(name)) {}

    Kind kind_;
    std::weak_ptr<scenes::ArtefactInfo> record_;
    std::string name_;
};

}  // namespace utils::structs
