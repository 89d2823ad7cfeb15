// Process entry of the game.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("Pellmoor: the platform layers are being built; the game does not start yet.\n");
    return 0;
}
