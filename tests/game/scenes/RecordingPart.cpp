#include "game/scenes/RecordingPart.hpp"

static const scenes::introScenes::ICutscene::PartClass<cutscenetest::RecordingPart> recordingPartClass;

PM_REGISTER_CLASS(cutscenetest::RecordingPart, "test.RecordingPart", platform::core::Object) {
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<cutscenetest::RecordingPart>(); });
}

namespace cutscenetest {

/// A registered class that is no cutscene part and counts how often it is made.
class CountedObject : public platform::core::Object {
    PM_CLASS(CountedObject)
public:
    CountedObject() { ++made; }
    static inline int made = 0;
};

int countedObjectsMade() { return CountedObject::made; }

}  // namespace cutscenetest

PM_REGISTER_CLASS(cutscenetest::CountedObject, "test.CountedObject", platform::core::Object) {
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<cutscenetest::CountedObject>(); });
}
