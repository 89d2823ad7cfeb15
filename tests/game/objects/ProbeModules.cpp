/*
 * Registers the probe classes under "test.objects.*" names with their base classes, so the
 * entity's registry-based request and its name lookup can find them. Probe and Alpha get
 * constructors that take argument 0 as a double, defaulting to 0. Requester reports during init
 * whether it is findable and listed, then requests a Beta. Faulty's init always throws. Saved
 * writes and reads keyed field blocks and skips keys it does not know.
 */
#include "ProbeModules.hpp"

#include "game/objects/ModularEntity.hpp"

PM_REGISTER_CLASS(probes::Probe, "test.objects.Probe", modules::Module) {
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<probes::Probe>(a.get<double>(0, 0)); });
}
PM_REGISTER_CLASS(probes::Alpha, "test.objects.Alpha", probes::Probe) {
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<probes::Alpha>(a.get<double>(0, 0)); });
}
PM_REGISTER_CLASS(probes::Beta, "test.objects.Beta", probes::Probe) {}
PM_REGISTER_CLASS(probes::Gamma, "test.objects.Gamma", probes::Probe) {}
PM_REGISTER_CLASS(probes::Delta, "test.objects.Delta", probes::Probe) {}
PM_REGISTER_CLASS(probes::AlphaChild, "test.objects.AlphaChild", probes::Alpha) {}
PM_REGISTER_CLASS(probes::Requester, "test.objects.Requester", probes::Probe) {}
PM_REGISTER_CLASS(probes::Faulty, "test.objects.Faulty", probes::Probe) {}
PM_REGISTER_CLASS(probes::Saved, "test.objects.Saved", modules::Module) {}

namespace probes {

void Requester::init() {
    Probe::init();
    // True when the parent's lookup already returns this very instance.
    registeredDuringInit = parent->getFast<Requester>().get() == this;
    // The OR keeps the flag true once this instance has been found in the list.
    for (const auto& m : parent->modules) listedDuringInit = listedDuringInit || m.get() == this;
    request<Beta>();
}

void Faulty::init() { throw platform::core::Error("no set-up"); }

void Saved::save(platform::core::ByteBuffer& s) {
    Module::save(s);
    modules::FieldBlockWriter block(s);
    // The optional extra field under foreignKey is never read back by load, so it exercises the
    // skip path.
    if (writeForeignField) block.writeStringArray(foreignKey, {"not", "known", "here"});
    block.writeInt(valueKey, value);
}

void Saved::load(platform::core::ByteBuffer& s) {
    Module::load(s);
    modules::FieldBlockReader block(s);
    // Reads only valueKey and skips every other field, so fields written by others or in a
    // different order still load.
    while (block.next()) {
        if (block.key() == valueKey)
            value = block.readInt();
        else
            block.skip();
    }
}

void Saved::globalSave(platform::core::ByteBuffer& s) {
    Module::globalSave(s);
    modules::FieldBlockWriter block(s);
    block.writeInt(globalValueKey, globalValue);
}

void Saved::globalLoad(platform::core::ByteBuffer& s) {
    Module::globalLoad(s);
    modules::FieldBlockReader block(s);
    while (block.next()) {
        if (block.key() == globalValueKey)
            globalValue = block.readInt();
        else
            block.skip();
    }
}

void Saved::loadGlobalVersion(platform::core::ByteBuffer& s, std::int32_t savedVersion) {
    // Records each saved version it is asked to load.
    oldVersionsSeen.push_back(savedVersion);
    s.readInt();  // reads a little of the old layout; the entity moves on to the record's end
}

}  // namespace probes
