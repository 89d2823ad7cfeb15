// Leaks that LeakSanitizer reports inside the system's window, OpenGL and driver libraries
// (X11, Mesa, LLVM, SDL's X11 back end). They are not ours and would fail every program that
// opens a window in the sanitizer build.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           "leak:libdbus-1.so\n";
}
