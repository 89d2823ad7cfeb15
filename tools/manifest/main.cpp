// Lists every file of the asset folder's "assets/" and "mobile/" in its "manifest":
// manifest_writer <asset folder>
#include <cstdio>
#include <exception>

#include "tools/manifest/ManifestWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::size_t count = tools::manifest::ManifestWriter::write(argv[1]);
        std::printf("manifest_writer: %zu assets listed\n", count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manifest_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
