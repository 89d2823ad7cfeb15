#pragma once
// Components for the entity tests: they record the calls they receive in one shared log.

#include <string>
#include <vector>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/Module.hpp"
#include "platform/core/FieldKey.hpp"

namespace probes {

/// The calls received, as "operation:class" ("init:Alpha").
inline std::vector<std::string> callLog;

class Probe : public modules::Module {
    PM_CLASS(Probe)
public:
    explicit Probe(double priority = 0) {
        this->priority = priority;
        ++constructed;
    }
    static inline int constructed = 0;

    void init() override { log("init"); }
    void loadProperties(const modules::PropertyTable& properties) override {
        log("loadProperties=" + (properties.count("k") ? properties.at("k") : std::string()));
    }
    void update() override { log("update"); }
    void added() override { log("added"); }
    void render() override { log("render"); }
    void entityAdded() override { log("entityAdded"); }
    void entityRemoved() override { log("entityRemoved"); }
    void postload() override { log("postload"); }
    void onReset() override { log("onReset"); }

    /// The short class name ("Alpha").
    std::string shortName() const { return get_name().substr(get_name().rfind('.') + 1); }

protected:
    void log(const std::string& what) const { callLog.push_back(what + ":" + shortName()); }
};

#define PM_PROBE(Name)                                   \
    class Name : public Probe {                          \
        PM_CLASS(Name)                                   \
    public:                                              \
        explicit Name(double priority = 0) : Probe(priority) {} \
    };

PM_PROBE(Alpha)
PM_PROBE(Beta)
PM_PROBE(Gamma)
PM_PROBE(Delta)
#undef PM_PROBE

/// Derives from Alpha: its own class name, so it is not found as an Alpha.
class AlphaChild : public Alpha {
    PM_CLASS(AlphaChild)
public:
    AlphaChild() = default;
};

/// Requests a Beta in its init and notes what it could see of itself then.
class Requester : public Probe {
    PM_CLASS(Requester)
public:
    Requester() = default;
    void init() override;
    bool registeredDuringInit = false;
    bool listedDuringInit = false;
};

/// Its set-up fails.
class Faulty : public Probe {
    PM_CLASS(Faulty)
public:
    Faulty() = default;
    void init() override;
};

/// A component with one saved field in the room record and one in the global record.
class Saved : public modules::Module {
    PM_CLASS(Saved)
public:
    static constexpr std::int32_t valueKey = platform::core::FieldKey::of("value", "Int");
    static constexpr std::int32_t globalValueKey = platform::core::FieldKey::of("globalValue", "Int");
    static constexpr std::int32_t foreignKey = platform::core::FieldKey::of("addedLater", "Array<String>");

    /// Writes a field no reader knows between the base block's end and `value`.
    static inline bool writeForeignField = false;
    /// The global layout version this build reports.
    static inline std::int32_t globalVersion = 0;

    void save(platform::core::ByteBuffer& s) override;
    void load(platform::core::ByteBuffer& s) override;
    void globalSave(platform::core::ByteBuffer& s) override;
    void globalLoad(platform::core::ByteBuffer& s) override;
    std::int32_t getGlobalVersion() override { return globalVersion; }
    void loadGlobalVersion(platform::core::ByteBuffer& s, std::int32_t savedVersion) override;

    std::int32_t value = 0;
    std::int32_t globalValue = 0;
    std::vector<std::int32_t> oldVersionsSeen;
};

}  // namespace probes
