/*
 * Implements VorbisFileDecoder as a thin layer over vorbisfile: each method is one library call on
 * the owned OggVorbis_File, and the destructor clears it.
 */
#include "game/utils/system/StreamDecoder.hpp"

namespace utils::system {

std::unique_ptr<VorbisFileDecoder> VorbisFileDecoder::open(const std::string& path, int& result) {
    std::unique_ptr<VorbisFileDecoder> decoder(new VorbisFileDecoder());
    result = ov_fopen(path.c_str(), &decoder->file_);
    if (result != 0) {
        // ov_fopen has already released what it opened.
        decoder->file_ = OggVorbis_File{};
        decoder.reset();
    }
    return decoder;
}

VorbisFileDecoder::~VorbisFileDecoder() { ov_clear(&file_); }

StreamInfo VorbisFileDecoder::info() {
    const vorbis_info* i = ov_info(&file_, -1);
    return i ? StreamInfo{i->channels, i->rate} : StreamInfo{};
}

double VorbisFileDecoder::timeTotal() { return ov_time_total(&file_, -1); }

long VorbisFileDecoder::read(char* dst, int length) {
    int section = 0;
    // The arguments ask for little-endian, 16-bit, signed samples, the format StreamDecoder::read
    // promises; the section number is not used.
    return ov_read(&file_, dst, length, 0, 2, 1, &section);
}

int VorbisFileDecoder::timeSeek(double seconds) { return ov_time_seek(&file_, seconds); }

double VorbisFileDecoder::timeTell() { return ov_time_tell(&file_); }

}  // namespace utils::system
