/*
 * Implements a streamed OpenAL track. The constructor registers the stream in OAL::activeSounds,
 * reads its format and length, and makes the source and BUFFER_COUNT buffers when a device is
 * open. play fills and queues the buffers. OAL::update calls update each frame to refill the
 * buffers the source has finished and to rewind at the end of the data. stop and destroy release
 * the OpenAL names. The names belong to the device generation they were made under, so play,
 * update, get_playing and deleteALContext check contextValid before using them.
 */
#include "game/utils/system/StreamingAudio.hpp"

#include <algorithm>

#include "game/utils/system/OAL.hpp"
#include "platform/app/AudioDevice.hpp"

using platform::app::AudioDevice;
using platform::core::Error;

PM_REGISTER_CLASS(utils::system::StreamingAudio, "utils.system.StreamingAudio", ::platform::core::Object) {
    using T = utils::system::StreamingAudio;
    c.readonlyField("id", &T::id);
    c.readonlyField("length", &T::length);
    c.readonlyField("shouldPlay", &T::shouldPlay);
    c.property("playing", &T::get_playing);
    c.property("position", &T::get_position, &T::set_position);
}

namespace utils::system {

StreamingAudio::StreamingAudio(std::unique_ptr<StreamDecoder> decoder, std::string path) {
    shouldPlay = false;
    OAL::activeSounds.push_back(this);
    audio = std::move(decoder);
    id = std::move(path);
    info = audio->info();
    length = audio->timeTotal();
    mono = info.channels == 1;
    _vol = 1.0;
    dataBuffers.emplace();
    // Each OpenAL buffer has a byte area of BUFFER_SIZE to decode into, chosen by the buffer's
    // index in buffers.
    for (auto& bytes : *dataBuffers) bytes.resize(BUFFER_SIZE);
    createALContext();
}

StreamingAudio::~StreamingAudio() {
    // The check skips destroy when it already ran, since destroy resets audio and leaves the list.
    if (audio || std::find(OAL::activeSounds.begin(), OAL::activeSounds.end(), this) != OAL::activeSounds.end())
        destroy();
}

bool StreamingAudio::contextValid() const {
    return buffers && generation_ == AudioDevice::generation() && AudioDevice::current() != nullptr;
}

void StreamingAudio::createALContext() {
    // Names made under a device that has since closed mean nothing now: forget them.
    if (buffers && !contextValid()) buffers.reset();
    if (buffers || !AudioDevice::current()) return;
    std::array<ALuint, BUFFER_COUNT> ids{};
    alGenBuffers(BUFFER_COUNT, ids.data());
    alGenSources(1, &source);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    alSource3f(source, AL_DIRECTION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSourcef(source, AL_GAIN, static_cast<float>(_vol));
    // buffers is set only once every name exists, together with the generation it was made under;
    // a later device change makes contextValid false.
    buffers = ids;
    generation_ = AudioDevice::generation();
}

void StreamingAudio::deleteALContext() {
    if (!buffers) return;
    // Under a closed device the names are not deleted, only forgotten.
    if (contextValid()) {
        alSourceStop(source);
        alDeleteSources(1, &source);
        alDeleteBuffers(BUFFER_COUNT, buffers->data());
    }
    buffers.reset();
    source = 0;
}

bool StreamingAudio::play(bool rewind) {
    shouldPlay = true;
    if (get_playing()) return true;
    if (!audio) return false;   // closed
    if (rewind && audio->timeSeek(0) != 0) throw Error("Ogg seeking failed! (stream at path \"" + id + "\")");
    createALContext();
    if (!contextValid()) return false;   // no audio device: nothing is heard
    // Whatever an earlier start left queued goes; a stopped source may drop its whole queue.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    // A track shorter than the four buffers plays from the buffers it filled.
    int filled = 0;
    while (filled < BUFFER_COUNT && stream((*buffers)[filled])) ++filled;
    if (filled == 0) return false;
    alSourceQueueBuffers(source, filled, buffers->data());
    alSourcePlay(source);
    return true;
}

void StreamingAudio::stop() {
    shouldPlay = false;
    deleteALContext();
}

bool StreamingAudio::stream(ALuint buffer) {
    if (!dataBuffers || !buffers || !audio) return false;
    const auto slot = std::find(buffers->begin(), buffers->end(), buffer);
    if (slot == buffers->end()) return false;
    std::vector<char>& bytes = (*dataBuffers)[static_cast<std::size_t>(slot - buffers->begin())];
    int size = 0;
    // read may return fewer bytes than asked for, so it is called until the area is full or the
    // data ends; a short last buffer queues only what it got.
    while (size < BUFFER_SIZE) {
        const long n = audio->read(bytes.data() + size, BUFFER_SIZE - size);
        // The error propagates; OAL::update catches it and stops the stream.
        if (n < 0) throw StreamDecodeError(n, id);
        if (n == 0) break;
        size += static_cast<int>(n);
    }
    if (size == 0) return false;
    queue(buffer, static_cast<std::size_t>(size));
    return true;
}

void StreamingAudio::queue(ALuint buffer, std::size_t size) {
    const std::vector<char>& bytes = (*dataBuffers)[static_cast<std::size_t>(
        std::find(buffers->begin(), buffers->end(), buffer) - buffers->begin())];
    alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, bytes.data(), static_cast<ALsizei>(size),
                 static_cast<ALsizei>(info.rate));
    bytesQueued += size;
}

bool StreamingAudio::update() {
    if (!contextValid()) return true;   // nothing queued, nothing to refill
    bool active = true;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // At the end of the data the loop callback runs and decoding rewinds, so the track starts
        // over with no gap in the queue.
        if (audio->timeTell() >= length) {
            if (onLoop) onLoop();
            // The callback may have stopped (or closed) the stream.
            if (!shouldPlay || !audio) return false;
            audio->timeSeek(0);
        }
        active = stream(buffer);
        // A buffer that got no data would only repeat what it held before: it stays off the queue.
        if (active) alSourceQueueBuffers(source, 1, &buffer);
    }
    if (active && !get_playing()) alSourcePlay(source);   // it ran dry: on again with the fresh buffers
    // false makes OAL::update call play(true), which starts the track over.
    return active;
}

double StreamingAudio::set_position(double seconds) {
    // stop drops the queued buffers, which hold audio from the old time; play(false) then refills
    // from the new time without rewinding.
    stop();
    if (audio) audio->timeSeek(seconds);
    play(false);
    return seconds;
}

// This is the decoder's time, which runs ahead of what is heard by as much as the queued buffers
// hold.
double StreamingAudio::get_position() const { return audio ? audio->timeTell() : 0.0; }

bool StreamingAudio::get_playing() const {
    if (!contextValid()) return false;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void StreamingAudio::destroy() {
    onLoop = nullptr;
    auto& list = OAL::activeSounds;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    deleteALContext();
    audio.reset();
    info = StreamInfo{};
    dataBuffers.reset();
}

}  // namespace utils::system
