#pragma once
// A list of a read map as scripts see it: indexed and looped over like any list read by name,
// each item made on read from the map it keeps alive. The map never changes once read, so the
// list refuses every change with an error instead of changing a copy.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ListValue.hpp"

namespace platform::formats {

class TiledListView final : public core::ListValue {
public:
    /// Reads the current length of the list.
    using Length = std::function<int()>;
    /// Makes item i (0 <= i < length).
    using Item = std::function<core::Value(int)>;

    TiledListView(std::string name, Length length, Item item);

    /// A list over `items`, whose item i reads as `View(pointer to items[i])`; every pointer
    /// shares ownership of whatever `items` shares (the whole map).
    template <class View, class T>
    static core::Value of(std::string name, std::shared_ptr<const std::vector<T>> items) {
        auto length = [items] { return static_cast<int>(items->size()); };
        auto item = [items](int i) {
            return core::Value(std::make_shared<View>(std::shared_ptr<const T>(items, &(*items)[static_cast<std::size_t>(i)])));
        };
        return core::Value(std::make_shared<TiledListView>(std::move(name), std::move(length), std::move(item)));
    }

    int length() const override { return length_(); }
    /// Item i; null past either end.
    core::Value get(int i) const override;
    /// The map cannot be changed by name: each of these raises an error.
    void set(int i, const core::Value& v) override;
    void insert(int i, const core::Value& v) override;
    bool removeAt(int i) override;

private:
    [[noreturn]] void refuseChange() const;

    Length length_;
    Item item_;
};

}  // namespace platform::formats
