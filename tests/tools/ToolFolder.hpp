#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards.

#include <filesystem>
#include <string>

#include "platform/core/FileAccess.hpp"
#include "platform/core/PathText.hpp"

namespace tools_test {

class ToolFolder {
public:
    explicit ToolFolder(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / ("pellmoor_tools_" + name)).string()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ToolFolder() { std::filesystem::remove_all(path_); }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    const std::string& path() const { return path_; }
    /// Writes a file at a path relative to the folder, making its folders.
    void write(const std::string& relative, const std::string& text) const {
        const std::string file = path_ + "/" + relative;
        platform::core::FileAccess::createDirectory(platform::core::PathText::directory(file));
        platform::core::FileAccess::writeText(file, text);
    }

private:
    std::string path_;
};

}  // namespace tools_test
