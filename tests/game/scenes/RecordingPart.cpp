#include "game/scenes/RecordingPart.hpp"

PM_REGISTER_CLASS(cutscenetest::RecordingPart, "test.RecordingPart", platform::core::Object) {
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<cutscenetest::RecordingPart>(); });
}
