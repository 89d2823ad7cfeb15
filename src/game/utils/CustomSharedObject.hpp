#pragma once
// The save store: a LocalStore kept in a file beside the program, with a backup copy.
// Minimal: the store's data as its file would hold it; opening, reading and writing the file
// are not here yet.

#include <cstdint>
#include <vector>

#include "platform/display/LocalStore.hpp"

namespace utils {

class CustomSharedObject : public platform::display::LocalStore {
public:
    CustomSharedObject(std::string name, std::string localPath);

    /// What the store's file would hold now: the 32-bit little-endian length of the serialised
    /// data, then the data in the object-serialisation text format. Writes nothing.
    std::vector<std::uint8_t> getData() const;
};

}  // namespace utils
