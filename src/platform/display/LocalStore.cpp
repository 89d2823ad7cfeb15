/*
 * Registers LocalStore with the class system under its dotted name, exposing data as a field and
 * flush as a method, and defines the base flush, which writes nothing.
 */
#include "platform/display/LocalStore.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_CLASS(platform::display::LocalStore, "platform.display.LocalStore", ::platform::core::Object) {
    using T = platform::display::LocalStore;
    c.field("data", &T::data);
    c.method("flush", [](T& self, const platform::core::Arguments& a) {
        // A missing first argument is taken as 0.
        return platform::core::Value(self.flush(a.get<int>(0, 0)));
    });
}

namespace platform::display {

LocalStore::LocalStore(std::string name, std::string localPath)
    : data(core::Value::object()), name_(std::move(name)), localPath_(std::move(localPath)) {}

int LocalStore::flush(int) { return 0; }

}  // namespace platform::display
