#pragma once
// The save store: a LocalStore whose `data` object is kept in the file name + ".sav" under the
// program's folder, with a copy in name + ".sav.bak". Both files hold the 32-bit little-endian
// byte length of the text, then `data` in the object-serialisation text format.
//
// Opening never fails: a main file that is missing, cut short or unreadable is replaced by its
// backup; when neither can be read, `data` is an empty object. Each file is written to a
// temporary file first and then renamed over the old one, main file before backup, so a write
// that fails or is interrupted always leaves at least one good file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/LocalStore.hpp"

namespace utils {

class CustomSharedObject : public platform::display::LocalStore {
public:
    /// A store with empty `data` whose files are under `folder` (empty: the program's folder).
    CustomSharedObject(std::string name, std::string localPath, std::string folder = "");

    /// Opens the store `name` in `localPath` under `folder` (empty: the program's folder) and
    /// fills `data` from its files. The secure flag is ignored. Never fails.
    static std::shared_ptr<CustomSharedObject> getLocal(const std::string& name, const std::string& localPath = "",
                                                        bool secure = false, const std::string& folder = "");

    /// Writes `data` to the store file and then to its backup; the argument is ignored. Returns 0
    /// when done (also when `data` has no fields: then nothing is written), 1 when writing failed.
    int flush(int minDiskSpace = 0) override;

    /// What flush would write to one file: the length, then the text. Empty ("null") when `data`
    /// has no fields or the text cannot be built. Writes nothing.
    std::vector<std::uint8_t> getData() const;

    /// The folder that holds the files: program folder + "/" + local path.
    std::string directory() const;
    /// Paths of the store file and of its backup.
    std::string filePath() const;
    std::string backupPath() const;

private:
    /// The bytes of one file for this text.
    static std::vector<std::uint8_t> fileBytes(const std::string& text);
    /// Writes the bytes to path + ".tmp" and renames that over path.
    static void replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    /// The stored object of a main file, or nothing when the file is missing or not well-formed
    /// or its text does not read as an object.
    static std::optional<platform::core::Value> readMain(const std::string& path);
    /// The stored object of a backup file; when its prefix is wrong the bytes after the first
    /// four are read as the text anyway.
    static std::optional<platform::core::Value> readBackup(const std::string& path);
    static std::optional<platform::core::Value> parse(const std::string& text);

    std::string folder_;
};

}  // namespace utils
