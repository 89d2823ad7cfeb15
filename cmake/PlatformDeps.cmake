# Libraries of the display, engine and application layers: window, GL context, events and pads
# (SDL2), drawing (OpenGL), PNG read and write (libpng), GIF frames (giflib).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
target_link_libraries(pm_platform PUBLIC SDL2::SDL2 OpenGL::GL PNG::PNG GIF::GIF)
