#pragma once
// Draws the pictures of the sample world's picture list into the asset folder.
//
// The picture list is strict JSON: an array of objects {"path": asset path, "picture": name of
// a drawing of SamplePictures}. A ".png" path takes a still drawing; a ".gif" path is written as
// an animated GIF with every frame of the drawing and its delay.

#include <string>
#include <vector>

namespace tools::art {

class ArtGenerator {
public:
    struct Entry {
        std::string path;
        std::string picture;
    };

    /// The entries of the list; core::Error naming the entry when a field is missing, the path is
    /// not an asset path ending in ".png" or ".gif", or a path is listed twice.
    static std::vector<Entry> readList(const std::string& jsonText);
    /// The entries of the list file at path, as readList; core::Error "not enough memory to read
    /// the picture list " and the path when memory runs out while it is read.
    static std::vector<Entry> readListFile(const std::string& path);
    /// Draws the entry's picture and writes it at root + "/" + path, making the folders it needs;
    /// the file is replaced whole or not at all. core::Error for an unknown drawing, a drawing of
    /// several frames under a ".png" path, a failed write or a lack of memory, naming the path.
    static void write(const Entry& entry, const std::string& root);
};

}  // namespace tools::art
