#pragma once
// The program's start-up: builds the application configuration, opens the window through the
// application host, and when the preloader completes (at once: there is nothing to preload)
// registers the asset library and makes the main object; then runs the native event loop, in
// which every frame happens. The first calls into the main object come in this order: its
// constructor; resize (from its attachment to the stage); init; resize again (the "resize"
// event that start dispatches, after "fullScreen" when the window is in full screen).
//
// The process entry (run) hands an error that escapes the start-up to the crash reporter once it
// exists (which reports it and ends the process with exit code 1); before that its stack and text
// go to the console, a message box titled "Error" shows the text, and the process ends with
// exit code -1.

#include <functional>
#include <memory>

#include "platform/app/AppConfig.hpp"
#include "platform/app/AppPreloader.hpp"

class Main;
namespace platform::app {
class AppHost;
}

class ApplicationMain {
public:
    /// The application configuration; set by main.
    static inline std::shared_ptr<platform::app::AppConfig> config;
    /// The preloader while it runs; null once it has completed.
    static inline std::shared_ptr<platform::app::AppPreloader> preloader;

    /// The process entry: keeps the command line, runs main and handles an error that escapes it;
    /// the process's exit code (0, or -1 after such an error).
    static int run(int argc, char** argv);
    /// The program's entry after the class set-up: builds the configuration, then create.
    static void main();
    /// Opens the window, runs the preloader (and with it the whole start-up) and the event loop.
    /// A non-zero result of the loop ends the process with that exit code.
    static void create();
    /// The preloader's completion: start.
    static void init();
    /// Registers the asset library, makes the main object (a DocumentClass, by name) and lays it
    /// out once more for the window as it is now.
    static void start();

    /// The configuration of the game: "Pellmoor" 1.0.5, one resizable 768 x 480 window placed by
    /// the window layer, hardware rendering without vsync or anti-aliasing, a stencil buffer and
    /// no depth buffer, 60 frames per second.
    static platform::app::AppConfig makeConfig();

    /// The main object made by start (kept for the whole run).
    static inline std::shared_ptr<Main> document;

    /// Lets go of the main object, the renderer, the input bridge and the host (closing the
    /// window), in that order; called when the loop has ended or the start-up has failed.
    static void release();

    /// The application host while the program runs (null before create and after release).
    static platform::app::AppHost* host();
    /// Called by start once the asset library is registered, before the main object is made;
    /// empty in the game. A program built around the game (the test program) watches the run
    /// from here.
    static inline std::function<void()> onAssetsReady;
};
