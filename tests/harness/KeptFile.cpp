/*
 * Saves a file's bytes, or the fact that it is absent, when constructed, and restores that state
 * when destroyed by writing the content back or removing the file.
 */
#include "harness/KeptFile.hpp"

#include <fstream>
#include <iterator>

namespace harness {

KeptFile::KeptFile(std::filesystem::path path) : path_(std::move(path)) {
    if (!std::filesystem::exists(path_)) return;
    std::ifstream in(path_, std::ios::binary);
    content_ = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KeptFile::~KeptFile() {
    if (content_) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << *content_;
    } else {
        std::error_code ignored;
        // Removal errors are ignored, so the destructor never throws.
        std::filesystem::remove(path_, ignored);
    }
}

}  // namespace harness
