#pragma once
// A file a test may change or remove, put back as it was when the keeper ends: its old content
// written again, or the file removed if there was none.

#include <filesystem>
#include <optional>
#include <string>

namespace harness {

class KeptFile {
public:
    explicit KeptFile(std::filesystem::path path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> content_;
};

}  // namespace harness
