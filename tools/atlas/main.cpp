// Packs every picture of the asset folder's "assets/" into the atlas index and sheets under
// "mobile/": atlas_packer <asset folder>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/AssetFolder.hpp"
#include "tools/atlas/AtlasPacker.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // other failed write, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const std::string root = argv[1];
        tools::atlas::AtlasPacker packer;
        for (const auto& path : tools::AssetFolder::list(root, "assets")) {
            if (path.ends_with(".png") || path.ends_with(".gif"))
                packer.add(tools::atlas::AtlasPacker::load(root, path));
        }
        const auto atlas = packer.pack();
        tools::atlas::AtlasPacker::write(atlas, root);
        std::printf("atlas_packer: %zu pictures on %zu sheets\n", atlas.images.size(), atlas.sheets.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas_packer: %s\n", e.what());
        return 1;
    }
    return 0;
}
