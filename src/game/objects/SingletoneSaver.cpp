/*
 * Carries the global save state on one fixed-id entity. Both directions go in the same order,
 * weapon slots then progress, and must stay matched, since load reads each block straight from the
 * stream.
 */
#include "game/objects/SingletoneSaver.hpp"

#include "game/Progress.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"

PM_REGISTER_CLASS(objects::SingletoneSaver, "objects.SingletoneSaver", objects::ModularEntity) {}

namespace objects {

SingletoneSaver::SingletoneSaver() { guid = GUID; }

void SingletoneSaver::save(platform::core::ByteBuffer& stream) {
    modules::interactive::WeaponSlotModule::Save(stream);
    Progress::save(stream);
}

void SingletoneSaver::load(platform::core::ByteBuffer& stream) {
    modules::interactive::WeaponSlotModule::Load(stream);
    Progress::load(stream);
}

}  // namespace objects
