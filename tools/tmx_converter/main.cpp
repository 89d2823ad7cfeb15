// Converts a TMX room map to the compact binary room-map file:
// tmx_converter <input .tmx> <output .tmb>
#include <cstdio>
#include <exception>

#include "tools/tmx_converter/CompactMapWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input .tmx> <output .tmb>\n", argv[0]);
        return 2;
    }
    try {
        tools::tmx_converter::CompactMapWriter::convertFile(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tmx_converter: %s\n", e.what());
        return 1;
    }
    return 0;
}
