/*
 * Encodes Pcm samples into file bytes in memory. wave() writes a 44-byte RIFF header and then the
 * samples as little-endian 16-bit words. vorbis() runs libvorbis in its usual order: it sets up
 * the info, comment, analysis and Ogg stream, emits the three header packets, feeds the samples in
 * chunks, then flushes and clears.
 */
#include "tools/sounds/SoundFiles.hpp"

#include <vorbis/vorbisenc.h>

#include <cstring>
#include <algorithm>

#include "platform/core/Error.hpp"

namespace tools::sounds {

namespace {

// Little-endian, as RIFF wants: 44100 is written as 44 AC 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters, so the format tag carries its trailing space as "fmt ".
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> SoundFiles::wave(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own eight bytes: 882 mono samples give 1764 data
    // bytes, a size of 1800 and a file of 1808 bytes.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(pcm.channels));
    put32(out, static_cast<std::uint32_t>(pcm.rate));
    // Bytes per second, then bytes per frame: mono at 22050 Hz gives 44100 and 2.
    put32(out, static_cast<std::uint32_t>(pcm.rate * pcm.channels * 2));
    put16(out, static_cast<std::uint16_t>(pcm.channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> SoundFiles::vorbis(const Pcm& pcm, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw platform::core::Error("The Vorbis encoder refused " + std::to_string(pcm.channels) + " channels at " +
                                    std::to_string(pcm.rate) + " Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "pellmoor sound maker");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x504d);   // a fixed serial number keeps the files the same on every build

    std::vector<std::uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    // The three header packets are flushed onto their own pages before any audio, as Ogg Vorbis
    // streams need.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    const std::size_t frames = pcm.samples.size() / static_cast<std::size_t>(pcm.channels);
    constexpr std::size_t chunk = 4096;
    bool ended = false;
    for (std::size_t at = 0; !ended;) {
        // Up to 4096 frames per pass. The sky tune's 176400 frames make 43 full chunks and one of
        // 272, then a pass with n of 0.
        const std::size_t n = std::min(chunk, frames - at);
        if (n == 0) {
            // Writing zero frames tells the encoder the input has ended, so it emits the last
            // packets and the end-of-stream page.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // Deinterleaves into one buffer per channel and scales 16-bit values to -1..1 by
            // dividing by 32768.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = pcm.samples[(at + i) * static_cast<std::size_t>(pcm.channels) +
                                               static_cast<std::size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // The zero-frame pass is the last one. Once its packets are drained the loop ends, and the
        // flush below writes any page still held in the stream.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace tools::sounds
