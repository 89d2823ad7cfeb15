#pragma once
// A key lying in a room. The hero takes it by walking into it while the inventory has a free
// slot; it becomes the inventory's key item, which chests and other locks spend. Its picture, its
// texts ("#GOT_KEY"), its sound ("got_key") and its diary entry ("key") are fixed; it reads no
// properties. A taken key stays gone (the entity is full-global).

#include <memory>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
}

namespace modules::pickups {

class KeyModule : public Module {
    PM_CLASS(KeyModule)
public:
    static constexpr const char* PICTURE = "assets/objects/key.png";

    /// No per-frame update.
    KeyModule();
    ~KeyModule() override;

    /// The grid and its contacts, full-global, the picture and its bobbing.
    void added() override;
    /// The hero walked in: takes the key when a slot is free.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);

    std::shared_ptr<base::GridModule> grid;
};

}  // namespace modules::pickups
