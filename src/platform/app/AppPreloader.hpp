#pragma once
// The application layer's preloader: it loads the asset libraries the configuration names
// before the program starts. The program names none, so `create` completes the preloader
// before it returns and dispatches onComplete (listeners in the order of adding, so the host's
// own listener, added by AppHost::setPreloader, runs first).

#include "platform/app/AppConfig.hpp"
#include "platform/core/TypedEvent.hpp"

namespace platform::app {

class AppPreloader {
public:
    AppPreloader() = default;
    AppPreloader(const AppPreloader&) = delete;
    AppPreloader& operator=(const AppPreloader&) = delete;

    /// Starts the preloader with the application configuration; with nothing to load it
    /// completes at once. A second call does nothing.
    void create(const AppConfig& config);
    bool complete() const { return complete_; }

    core::TypedEvent<> onComplete;

private:
    bool started_ = false;
    bool complete_ = false;
};

}  // namespace platform::app
