/*
 * Keeps fields in a vector in insertion order. Once there are more than kIndexThreshold fields, it
 * also keeps a hash index from name to position whose keys are views of the vector's own name
 * strings. find uses the index when it is non-empty and scans linearly otherwise, so set and
 * remove must keep the index consistent with the vector after every change.
 */
#include "platform/core/DynamicObject.hpp"

namespace platform::core {

std::size_t DynamicObject::find(std::string_view name) const {
    if (!index_.empty()) {
        auto it = index_.find(name);
        return it == index_.end() ? npos : it->second;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].first == name) return i;
    return npos;
}

const Value& DynamicObject::get(std::string_view name) const {
    std::size_t i = find(name);
    return i == npos ? nullValue() : fields_[i].second;
}

Value* DynamicObject::find_value(std::string_view name) {
    std::size_t i = find(name);
    return i == npos ? nullptr : &fields_[i].second;
}

void DynamicObject::set(std::string_view name, Value value) {
    std::size_t i = find(name);
    if (i != npos) {
        fields_[i].second = std::move(value);
        return;
    }
    // Checked before emplace_back: filling a full vector reallocates and moves every name string,
    // which leaves all existing index views dangling, so the whole index is rebuilt rather than
    // one entry added.
    const bool reallocates = fields_.size() == fields_.capacity();
    fields_.emplace_back(std::string(name), std::move(value));
    if (fields_.size() > kIndexThreshold) {
        // Views point into the strings; a reallocation moves them (short strings live inline).
        if (reallocates || index_.empty())
            rebuildIndex();
        else
            index_.emplace(fields_.back().first, fields_.size() - 1);
    }
}

bool DynamicObject::remove(std::string_view name) {
    std::size_t i = find(name);
    if (i == npos) return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(i));
    // Erasing shifts every later field down one position, so the stored positions are stale; at or
    // below the threshold the index stays empty and find scans instead.
    index_.clear();
    if (fields_.size() > kIndexThreshold) rebuildIndex();
    return true;
}

std::vector<std::string> DynamicObject::keys() const {
    std::vector<std::string> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_) out.push_back(f.first);
    return out;
}

void DynamicObject::rebuildIndex() {
    index_.clear();
    index_.reserve(fields_.size() * 2);
    for (std::size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].first, i);
}

}  // namespace platform::core
