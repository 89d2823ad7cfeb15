// The boot steps "Graphics" and "Fonts": the atlas and the fonts the preloader's screen needs.
#include "game/Boot.hpp"

#include "game/Main.hpp"
#include "game/render/TextSetup.hpp"
#include "game/utils/ImageUtil.hpp"

void Boot::bootGraphics() {
    utils::ImageUtil::init();
    Main::nextOnce(&utils::ImageUtil::checkSourceTextures);
}

void Boot::bootFonts() { render::TextSetup::loadFonts(); }
