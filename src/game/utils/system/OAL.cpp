#include "game/utils/system/OAL.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "game/utils/system/StreamingAudio.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"

namespace utils::system {

namespace {

/// The file of a stream: a relative path lies in the asset folder when the program has one.
std::string filePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    try {
        const std::string& root = platform::display::AssetAccess::instance().rootFolder();
        if (root.empty() || root == ".") return path;
        return root.back() == '/' ? root + path : root + "/" + path;
    } catch (const platform::core::Error&) {
        return path;   // no asset layer: the path as given, from the working folder
    }
}

}  // namespace

std::shared_ptr<StreamingAudio> OAL::createStream(const std::string& path) {
    int result = 0;
    std::unique_ptr<VorbisFileDecoder> decoder = VorbisFileDecoder::open(filePath(path), result);
    if (!decoder) throw platform::core::Error("Failed to open stream at path \"" + path + "\"");
    // A stream is queued as mono or as interleaved stereo; more channels would play as noise.
    const int channels = decoder->info().channels;
    if (channels != 1 && channels != 2) {
        throw platform::core::Error("Music stream at path \"" + path + "\" has " + std::to_string(channels) +
                                    " channels; only mono and stereo tracks can be played");
    }
    return std::make_shared<StreamingAudio>(std::move(decoder), path);
}

void OAL::update() {
    // A callback of one stream may close another: the walk is over the list as it was, and
    // skips what has left it since.
    const std::vector<StreamingAudio*> streams = activeSounds;
    for (StreamingAudio* stream : streams) {
        if (std::find(activeSounds.begin(), activeSounds.end(), stream) == activeSounds.end()) continue;
        if (!stream->shouldPlay) continue;
        try {
            if (!stream->update()) stream->play(true);
        } catch (const std::exception& e) {
            PM_TRACE("Music stream \"" + stream->id + "\" stopped: " + e.what());
            stream->stop();
        }
    }
}

}  // namespace utils::system
