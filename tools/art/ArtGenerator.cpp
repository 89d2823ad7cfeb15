/*
 * Turns a JSON picture list into path and picture-name entries, then draws each entry into the
 * asset root as a PNG or a GIF. `readList` checks every entry before returning any, so a bad list
 * causes no writes. `write` draws the picture, then chooses the encoder by file extension. Running
 * out of memory while reading, drawing or encoding raises an error that names the task.
 */
#include "tools/art/ArtGenerator.hpp"

#include <set>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/PathText.hpp"
#include "platform/formats/JsonReader.hpp"
#include "tools/AssetFolder.hpp"
#include "tools/OutputFile.hpp"
#include "tools/art/GifWriter.hpp"
#include "tools/art/SamplePictures.hpp"

namespace tools::art {

using platform::core::Error;
using platform::core::FileAccess;
using platform::core::Value;

std::vector<ArtGenerator::Entry> ArtGenerator::readList(const std::string& jsonText) {
    const Value list = platform::formats::JsonReader::parse(jsonText);
    if (!list.isArray()) throw Error("The picture list is not an array");
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& item = list[i];
        const std::string where = "Picture list entry " + std::to_string(i);
        // Both fields must be JSON texts; a number or a missing key stops the whole list.
        if (!item.get("path").isText() || !item.get("picture").isText())
            throw Error(where + " needs the texts \"path\" and \"picture\"");
        Entry entry{item.get("path").asText(), item.get("picture").asText()};
        // Unsafe paths are rejected before the extension and duplicate checks.
        AssetFolder::checkPath(entry.path);
        if (!entry.path.ends_with(".png") && !entry.path.ends_with(".gif"))
            throw Error(where + ": \"" + entry.path + "\" is not a .png or .gif picture");
        // `insert` reports false for a path already listed, so the second occurrence is the one
        // named.
        if (!seen.insert(entry.path).second) throw Error(where + ": \"" + entry.path + "\" is listed twice");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ArtGenerator::Entry> ArtGenerator::readListFile(const std::string& path) {
    return OutputFile::withMemoryFor("read the picture list \"" + path + "\"",
                                     [&] { return readList(FileAccess::readText(path)); });
}

void ArtGenerator::write(const Entry& entry, const std::string& root) {
    const std::vector<SamplePictures::Frame> frames =
        OutputFile::withMemoryFor("draw \"" + entry.path + "\"", [&] { return SamplePictures::draw(entry.picture); });
    const std::string file = root + "/" + entry.path;
    // Creates the destination's parent folders, since list paths may be nested.
    FileAccess::createDirectory(platform::core::PathText::directory(file));
    const Canvas& first = frames.front().canvas;
    if (entry.path.ends_with(".png")) {
        // A PNG holds one frame, so an animated drawing listed under .png is rejected.
        if (frames.size() != 1)
            throw Error("\"" + entry.path + "\": the drawing \"" + entry.picture + "\" is animated; write it as .gif");
        OutputFile::writePng(file, first.width(), first.height(), first.pixels());
        return;
    }
    for (const auto& frame : frames) {
        // Every GIF frame must match the first frame's size, for example 140 x 112 for each
        // airship deck frame.
        if (frame.canvas.width() != first.width() || frame.canvas.height() != first.height())
            throw Error("\"" + entry.path + "\": the frames of \"" + entry.picture + "\" differ in size");
    }
    // Building the GIF frames happens inside `writeMade`, so memory exhaustion there also names
    // the file.
    OutputFile::writeMade(file, [&] {
        std::vector<GifWriter::Frame> gifFrames;
        // Each frame keeps its own delay, such as 300 for each blink of the button deck.
        for (const auto& frame : frames) gifFrames.push_back({frame.canvas.pixels(), frame.delay});
        return GifWriter::encode(first.width(), first.height(), gifFrames);
    });
}

}  // namespace tools::art
