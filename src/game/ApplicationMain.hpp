#pragma once
// The program's start-up: builds the application configuration, opens the window through the
// application host, and when the preloader completes (at once: there is nothing to preload)
// registers the asset library and makes the main object; then runs the native event loop, in
// which every frame happens. The first calls into the main object come in this order: its
// constructor; resize (from its attachment to the stage); init; resize again (the "resize"
// event that start dispatches, after "fullScreen" when the window is in full screen).
//
// Test switches, environment variables read only by the test suite:
//   PELLMOOR_TEST_FAIL=startup   raises an error in start, after the asset library is
//                                registered and before the main object is made;
//   PELLMOOR_TEST_FAIL=frame:N   raises an error in the N-th frame of the loop (N from 1);
//   PELLMOOR_TEST_EXIT_AFTER_FRAMES=N  after N frames prints the program window's state
//                                ("window: title=... width=... height=... resizable=...
//                                fullscreen=...") to the standard output and ends the loop.

#include <memory>

#include "platform/app/AppConfig.hpp"
#include "platform/app/AppPreloader.hpp"

class Main;

class ApplicationMain {
public:
    /// The application configuration; set by main.
    static inline std::shared_ptr<platform::app::AppConfig> config;
    /// The preloader while it runs; null once it has completed.
    static inline std::shared_ptr<platform::app::AppPreloader> preloader;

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

private:
    static void installTestSwitches();
};
