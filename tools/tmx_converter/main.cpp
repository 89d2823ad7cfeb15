// Converts a TMX room map to the compact binary room-map file:
// tmx_converter <input .tmx> <output .tmb>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/tmx_converter/CompactMapWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input .tmx> <output .tmb>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        tools::tmx_converter::CompactMapWriter::convertFile(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tmx_converter: %s\n", e.what());
        return 1;
    }
    return 0;
}
