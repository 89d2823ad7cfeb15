#pragma once
// One music track streamed from its Ogg Vorbis file: the file is decoded a piece at a time into
// a ring of four 32768-byte buffers queued on one OpenAL source, which the frame refills
// (OAL::update). The track loops without a gap: the end of the data is noticed before the next
// buffer is decoded, and decoding goes on from the beginning into that same buffer.
//
// The source and buffers exist from construction to stop, and again from the next play; the
// decoder stays open until destroy. Without an audio device the stream keeps its place but
// plays nothing. Main thread only.

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/utils/system/StreamDecoder.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/Error.hpp"

namespace utils::system {

/// A decoding error of a stream: the decoder's negative result code.
class StreamDecodeError : public platform::core::Error {
public:
    StreamDecodeError(long code, const std::string& path)
        : Error("Ogg decoding failed with code " + std::to_string(code) + " in \"" + path + "\""), code(code) {}
    long code;
};

class StreamingAudio : public platform::core::Object {
    PM_CLASS(StreamingAudio)
public:
    static constexpr int BUFFER_COUNT = 4;
    static constexpr int BUFFER_SIZE = 32768;

    StreamingAudio(std::unique_ptr<StreamDecoder> audio, std::string id);
    ~StreamingAudio() override;
    StreamingAudio(const StreamingAudio&) = delete;
    StreamingAudio& operator=(const StreamingAudio&) = delete;

    /// Starts the stream (from its beginning when rewind); true when it plays. Error "Ogg
    /// seeking failed!" when the rewind fails; a decoding error is raised as its code.
    bool play(bool rewind = true);
    /// Stops it and releases the source and buffers.
    void stop();
    /// The refill: decodes into the buffers the source has finished with and queues them
    /// again; false when the stream could not go on.
    bool update();
    /// Decodes into the staging bytes of the buffer and hands them to it; whether it got data.
    bool stream(ALuint buffer);
    /// Stops, seeks to the time and plays on from there.
    double set_position(double seconds);
    /// The decoder's current time in seconds.
    double get_position() const;
    /// The source exists and is playing.
    bool get_playing() const;
    void createALContext();
    void deleteALContext();
    /// Closes the decoder and leaves the registry of streams.
    void destroy();

    /// The decoder; null after destroy.
    std::unique_ptr<StreamDecoder> audio;
    StreamInfo info;
    bool mono = false;
    std::optional<std::array<ALuint, BUFFER_COUNT>> buffers;
    std::optional<std::array<std::vector<char>, BUFFER_COUNT>> dataBuffers;
    ALuint source = 0;
    double length = 0;
    double _vol = 1.0;
    std::string id;
    /// Runs each time the stream reaches its end, before it starts over.
    std::function<void()> onLoop;
    bool shouldPlay = false;

    /// Bytes of PCM handed to OpenAL since the stream was made (for tests and benchmarks).
    std::uint64_t bytesQueued = 0;

private:
    /// The device generation the source and buffers were made under.
    std::uint64_t generation_ = 0;
    bool contextValid() const;
    void queue(ALuint buffer, std::size_t size);
};

}  // namespace utils::system
