#include "game/modules/base/GridModule.hpp"

PM_REGISTER_CLASS(modules::base::GridModule, "modules.base.GridModule", modules::Module) {
    c.field("types", &modules::base::GridModule::types);
}
