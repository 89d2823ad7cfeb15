// Lists every file of the asset folder's "assets/" and "mobile/" in its "manifest":
// manifest_writer <asset folder>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/manifest/ManifestWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const std::size_t count = tools::manifest::ManifestWriter::write(argv[1]);
        std::printf("manifest_writer: %zu assets listed\n", count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manifest_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
