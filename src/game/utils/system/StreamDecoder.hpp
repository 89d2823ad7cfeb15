#pragma once
// The decoder state of one open Ogg Vorbis file, as a music stream uses it: the calls of
// vorbisfile that the stream makes, one to one. VorbisFileDecoder is the real one; tests give
// the stream decoders of their own.

#include <memory>
#include <string>

#include <vorbis/vorbisfile.h>

namespace utils::system {

/// The stream information a music stream reads (ov_info of the whole file).
struct StreamInfo {
    int channels = 0;
    long rate = 0;
};

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    virtual StreamInfo info() = 0;
    /// The total time in seconds.
    virtual double timeTotal() = 0;
    /// Decodes up to length bytes of 16-bit signed little-endian PCM into dst: the bytes
    /// decoded, 0 at the end of the data, or a negative error code.
    virtual long read(char* dst, int length) = 0;
    /// 0 on success.
    virtual int timeSeek(double seconds) = 0;
    /// The decoder's current time in seconds.
    virtual double timeTell() = 0;
};

class VorbisFileDecoder : public StreamDecoder {
public:
    /// Opens the file; null with the library's result in `result` when it cannot be opened.
    static std::unique_ptr<VorbisFileDecoder> open(const std::string& path, int& result);
    ~VorbisFileDecoder() override;

    StreamInfo info() override;
    double timeTotal() override;
    long read(char* dst, int length) override;
    int timeSeek(double seconds) override;
    double timeTell() override;

private:
    VorbisFileDecoder() = default;
    OggVorbis_File file_{};
};

}  // namespace utils::system
