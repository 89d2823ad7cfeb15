// Draws the sample world's pictures: art_generator <picture list> <asset folder>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/art/ArtGenerator.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture list (JSON)> <asset folder>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const auto entries = tools::art::ArtGenerator::readListFile(argv[1]);
        for (const auto& entry : entries) tools::art::ArtGenerator::write(entry, argv[2]);
        std::printf("art_generator: %zu pictures drawn\n", entries.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
