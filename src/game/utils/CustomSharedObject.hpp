#pragma once
// The save store: a LocalStore whose `data` object is kept in the file name + ".sav" under the
// program's folder, with a copy in name + ".sav.bak". Both files hold the 32-bit little-endian
// byte length of the text, then `data` in the object-serialisation text format.
//
// Opening never fails. A missing main file, or one holding an empty record, is a new game. A main
// file that is there but cut short, mis-prefixed or unreadable is replaced by its backup. No file whose record the store did
// not take is ever overwritten: before anything is written it is moved aside under a numbered
// name ("data.sav.unreadable-1", or "data.sav.bak.unused-1" for a backup that a new game passes
// over); something at the backup's path that is no file goes aside as well.
// Each file is written to a temporary file, flushed to the disk and renamed over the old one,
// main file before backup, so a write that fails or is interrupted leaves at least one good file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/KeepAside.hpp"
#include "platform/display/LocalStore.hpp"

namespace utils {

class CustomSharedObject : public platform::display::LocalStore {
    PM_CLASS(CustomSharedObject)

public:
    /// A store with empty `data` whose files are under `folder` (empty: the program's folder).
    CustomSharedObject(std::string name, std::string localPath, std::string folder = "");

    /// Opens the store `name` in `localPath` under `folder` (empty: the program's folder) and
    /// fills `data` from its files. The secure flag is ignored. Never fails.
    static std::shared_ptr<CustomSharedObject> getLocal(const std::string& name, const std::string& localPath = "",
                                                        bool secure = false, const std::string& folder = "");

    /// Writes `data` to the store file and then to its backup; the argument is ignored. Returns 0
    /// when the store file was written (also when only its backup failed, which is traced, and
    /// when `data` has no fields: then nothing is written), 1 when the store file could not be
    /// written (then no temporary file is left, and the files on disk are as before, unless only
    /// the flush of the folder failed after the new store file took the old one's place).
    int flush(int minDiskSpace = 0) override;

    /// What flush would write to one file: the length, then the text. Empty ("null") when `data`
    /// has no fields or the text cannot be built. Writes nothing.
    std::vector<std::uint8_t> getData() const;

    /// Moves the store's files aside as unreadable, for a record that this program cannot use
    /// (for example one of another version). Returns false when they could not be moved yet:
    /// flush then tries again and writes nothing until they are.
    bool keepAside();
    /// True when store files were there but no record could be read from any of them.
    bool unreadable() const { return unreadable_; }
    /// True when the store opened as a new game although save files were there (a backup without
    /// its main file, a backup beside an empty record, files that could not be read): they were
    /// kept aside, and the player should hear of it.
    bool newGameBesideOldFiles() const { return newGameBesideOldFiles_; }
    /// The new paths of the files moved aside since the store was made.
    const std::vector<std::string>& keptAside() const { return keptAside_; }

    /// The folder that holds the files: program folder + "/" + local path.
    std::string directory() const;
    /// Paths of the store file and of its backup.
    std::string filePath() const;
    std::string backupPath() const;

private:
    /// What a store file gave: nothing (missing), a file that could not be read, or a record.
    struct FileContent {
        bool present = false;
        std::optional<platform::core::Value> record;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    /// The bytes of one file for this text.
    static std::vector<std::uint8_t> fileBytes(const std::string& text);
    /// A main file: a record only when well-formed and its text reads as an object.
    static FileContent readMain(const std::string& path);
    /// A backup file; when its prefix is wrong the bytes after the first four are read anyway.
    static FileContent readBackup(const std::string& path);
    /// The object a file's text holds; a text that does not read as one is traced with the path.
    static std::optional<platform::core::Value> parse(const std::string& text, const std::string& path);

    void open();
    /// Moves every waiting file aside under one free number; false when a move failed.
    bool moveAside();

    std::string folder_;
    /// The files waiting to be moved aside.
    std::vector<platform::core::KeepAside::File> pending_;
    std::vector<std::string> keptAside_;
    bool unreadable_ = false;
    bool newGameBesideOldFiles_ = false;
};

}  // namespace utils
