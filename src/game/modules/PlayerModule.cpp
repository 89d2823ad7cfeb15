#include "game/modules/PlayerModule.hpp"

PM_REGISTER_CLASS(modules::PlayerModule, "modules.PlayerModule", modules::Module) {
    c.field("weapon", &modules::PlayerModule::weapon);
}
