# Libraries of the display, engine and application layers: window, GL context, events and pads
# (SDL2), drawing (OpenGL), PNG read and write (libpng), GIF frames (giflib).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
target_link_libraries(pm_platform PUBLIC SDL2::SDL2 OpenGL::GL PNG::PNG GIF::GIF)

# Fallback glyphs: outline fonts (FreeType), shaping (HarfBuzz) and drawing (cairo).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
target_link_libraries(pm_platform PUBLIC PkgConfig::CAIRO PkgConfig::FREETYPE PkgConfig::HARFBUZZ)

# Audio: output (OpenAL Soft) and Ogg Vorbis decoding (libvorbisfile).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(pm_platform PUBLIC PkgConfig::OPENAL PkgConfig::VORBISFILE)
