// Synthesises the sample world's sound effects and music: sound_maker <asset folder>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/sounds/SampleSounds.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const int count = tools::sounds::SampleSounds::writeAll(argv[1]);
        std::printf("sound_maker: %d sound files written\n", count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_maker: %s\n", e.what());
        return 1;
    }
    return 0;
}
