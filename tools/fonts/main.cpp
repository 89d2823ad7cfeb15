// Renders the sample world's bitmap fonts into the asset folder:
// font_maker <outline font folder> <asset folder>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/fonts/FontSheetMaker.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <outline font folder> <asset folder>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const auto styles = tools::fonts::FontSheetMaker::sampleFonts(argv[1]);
        for (const auto& style : styles) tools::fonts::FontSheetMaker::write(style, argv[2]);
        std::printf("font_maker: %zu bitmap fonts\n", styles.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_maker: %s\n", e.what());
        return 1;
    }
    return 0;
}
