#pragma once
// The asset library of the game: it knows a few built-in entries and reads every other asset's
// file path and kind from the asset manifest, the file "manifest" in the working directory (a
// list of records {id, path, type} in the object-serialisation text format). Assets are read
// from the program's folder: built-in fonts at their id, manifest assets at their path.
//
// Kinds: "BINARY", "FONT", "IMAGE", "MUSIC", "SOUND", "TEXT". exists(id, kind) accepts an id of
// the same kind; "SOUND" and "MUSIC" accept each other; no kind or "BINARY" accepts any id; "TEXT"
// also accepts a "BINARY" id. A manifest record never replaces a built-in entry; a later record
// of the same id replaces an earlier one; reading again adds and replaces, never removes.
//
// A missing manifest is traced as "Warning: Could not load asset manifest (bytes was null)", an
// unreadable one as "Warning: Could not load asset manifest (" + the error + ")". A record whose
// id, path or type is missing or no text is kept with that field null and the reading goes on (a
// record without an id is passed over). Reading an asset that is not known, or whose listed file
// is missing, raises "Asset not found: " + the id; the error says when the manifest was missing
// from the working folder or damaged, the likely reason.
//
// With "-livereload" on the real command line the manifest's modification time is checked every
// 2000 ms between frames; when it is newer the manifest is read again and onChange dispatched.
// While the boot runs the reload waits, so the boot worker always sees one manifest.
//
// Readers may run on any thread; the tables are locked.

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/app/AppTimer.hpp"
#include "platform/app/SoundDecoder.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/display/AssetAccess.hpp"

class DefaultAssetLibrary : public platform::display::AssetAccess {
public:
    static constexpr const char* MANIFEST = "manifest";
    static constexpr double RELOAD_PERIOD_MS = 2000;

    /// The library of the program: assets beside the executable, switches from the command line.
    DefaultAssetLibrary();
    /// A library reading its assets from `rootFolder`, with "-livereload" when `liveReload`.
    DefaultAssetLibrary(const std::string& rootFolder, bool liveReload);

    std::string kindOf(const std::string& id) const override;
    bool exists(const std::string& id, const std::string& kind = "") const override;
    /// The ids of `kind` (every id for an empty kind), built-in ones first, in the order first known.
    std::vector<std::string> list(const std::string& kind = "") const;
    /// Reads the manifest into the tables (see the header comment).
    void loadManifest();
    /// Every asset can be read at once, without waiting.
    bool isLocal(const std::string& id, const std::string& kind = "") const { return true; }
    /// The decoded sound of an asset (Error when it cannot be read or decoded).
    platform::app::PcmSound getAudioBuffer(const std::string& id) const;

    /// The file path of a manifest id, relative to the program's folder ("" when unknown).
    std::string pathOf(const std::string& id) const;
    /// The folder assets are read from, followed by "/".
    const std::string& rootPath() const { return rootPath_; }
    bool watching() const { return timer_ != nullptr; }

    /// The manifest changed and was read again.
    platform::core::TypedEvent<> onChange;

    /// Built-in ids: the three fonts (read from their files) and the images of the engine's
    /// debug console and preloader logo (made by the program).
    static const std::vector<std::string>& builtInFonts();
    static const std::vector<std::string>& builtInImages();

protected:
    bool readFile(const std::string& id, std::vector<std::uint8_t>& out) const override;

private:
    struct BuiltIn {
        bool fromFile = false;             // a font read from the file at its id
        std::vector<std::uint8_t> bytes;   // an image made by the program, as PNG
    };

    static bool accepts(const std::string& have, const std::string& wanted);
    void addBuiltIns();
    void liveReload();

    std::string rootPath_;
    mutable std::shared_mutex tablesLock_;
    std::map<std::string, BuiltIn> className_;                     // the built-in entries
    platform::core::TextKeyMap path_;                              // id -> file path (text)
    platform::core::TextKeyMap type_;                              // id -> kind (text)
    double lastModified_ = 0;
    std::string manifestFullPath_;
    std::string manifestDamage_;   // why the manifest could not be read whole; empty when it could
    std::string manifestMissingFrom_;   // the working folder that held no manifest; empty when one was read
    std::unique_ptr<platform::app::AppTimer> timer_;
};
