#include "platform/display/LocalStore.hpp"

namespace platform::display {

LocalStore::LocalStore(std::string name, std::string localPath)
    : data(core::Value::object()), name_(std::move(name)), localPath_(std::move(localPath)) {}

int LocalStore::flush(int) { return 0; }

}  // namespace platform::display
