#pragma once
// The registry of the open music streams: opening a stream from its file, and the per-frame
// refill of every stream that is meant to play. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace utils::system {

class StreamingAudio;

class OAL {
public:
    /// Every stream made and not destroyed, in the order made (not owned). Never freed, so that
    /// streams still open when the program ends can leave it during the static clean-up.
    static inline std::vector<StreamingAudio*>& activeSounds = *new std::vector<StreamingAudio*>();

    /// A new stream over the file; error "Failed to open stream at path \"<path>\"" when it
    /// cannot be opened, and an error naming the path for a track of more than two channels.
    /// A relative path is found in the program's asset folder.
    static std::shared_ptr<StreamingAudio> createStream(const std::string& path);
    /// Refills every stream that should play, and starts again one that could not go on. A
    /// stream that fails (a damaged file) is stopped, with a trace line; the others go on.
    static void update();
};

}  // namespace utils::system
