/*
 * Registers TiledPropertiesView's script members and implements them over the shared property map.
 * get and has look up keys, keys yields a live read-only list, and toText renders the map as an
 * object value's text.
 */
#include "platform/formats/TiledPropertiesView.hpp"

#include <iterator>

#include "platform/formats/TiledListView.hpp"

PM_REGISTER_CLASS(platform::formats::TiledPropertiesView, "platform.formats.TiledPropertiesView",
                  platform::core::Object) {
    using T = platform::formats::TiledPropertiesView;
    c.method("get", &T::get);
    c.method("has", &T::has);
    c.property("keys", [](T& self) { return self.keys(); });
    c.property("length", [](T& self) { return platform::core::Value(self.length()); });
}

namespace platform::formats {

TiledPropertiesView::TiledPropertiesView(std::shared_ptr<const TiledProperties> properties)
    : properties_(std::move(properties)) {}

core::Value TiledPropertiesView::get(const std::string& key) const {
    const auto found = properties_->find(key);
    return found == properties_->end() ? core::Value() : core::Value(found->second);
}

bool TiledPropertiesView::has(const std::string& key) const { return properties_->contains(key); }

core::Value TiledPropertiesView::keys() const {
    auto length = [properties = properties_] { return static_cast<int>(properties->size()); };
    // Each key read walks from begin with std::next, so reading item i costs i steps;
    // TiledListView::get has already checked the index against the length.
    auto key = [properties = properties_](int i) { return core::Value(std::next(properties->begin(), i)->first); };
    return core::Value(std::make_shared<TiledListView>("keys", std::move(length), std::move(key)));
}

std::string TiledPropertiesView::toText() const {
    auto object = core::Value::object();
    // The keys arrive in sorted map order, and each value is set as text.
    for (const auto& [key, value] : *properties_) object.set(key, core::Value(value));
    return object.toText();
}

}  // namespace platform::formats
