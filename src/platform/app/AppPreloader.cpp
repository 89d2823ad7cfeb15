/*
 * Marks the preloader started and complete in a single call, then dispatches onComplete; later
 * calls return at once.
 */
#include "platform/app/AppPreloader.hpp"

namespace platform::app {

void AppPreloader::create(const AppConfig&) {
    if (started_) return;
    started_ = true;
    complete_ = true;
    onComplete.dispatch();
}

}  // namespace platform::app
