#pragma once
// A fresh folder of a test's own under the build folder's "e2e-work", named after the test's
// label and its process (test programs run side by side from the same build folder). It is
// removed at the end unless the test has failed, so that what the run left can be looked at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BuildFolder.hpp"

namespace e2e {

class WorkFolder {
public:
    explicit WorkFolder(const std::string& label)
        : path_(buildFolder() / "e2e-work" / (label + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace e2e
