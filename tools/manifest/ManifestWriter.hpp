#pragma once
// Writes the asset manifest "manifest" of the asset folder: every file under "assets/" and
// "mobile/" as a record {"id", "path", "type"} (the id is the path), sorted by path, in the
// object-serialisation text format (a list of anonymous objects).
//
// Kinds by extension (letter case ignored): "IMAGE" png, gif, jpg, jpeg; "SOUND" wav, and ogg
// under "assets/sfx/"; "MUSIC" any other ogg; "FONT" otf, ttf; "TEXT" json, txt, xml, tmx, lvs,
// bfont, csv, tsv; "BINARY" everything else.

#include <string>
#include <vector>

namespace tools::manifest {

class ManifestWriter {
public:
    struct Record {
        std::string id;
        std::string path;
        std::string type;
    };

    static std::string kindOf(const std::string& path);
    /// The records of the folder's files.
    static std::vector<Record> collect(const std::string& root);
    /// The manifest's text.
    static std::string text(const std::vector<Record>& records);
    /// Writes root + "/manifest" and returns the number of records.
    static std::size_t write(const std::string& root);
};

}  // namespace tools::manifest
