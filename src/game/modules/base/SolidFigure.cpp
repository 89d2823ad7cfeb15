/*
 * Registers SolidFigure's two fields, the active flag and the cells list, by name.
 */
#include "game/modules/base/SolidFigure.hpp"

PM_REGISTER_CLASS(modules::base::SolidFigure, "modules.base.SolidFigure", platform::core::Object) {
    using T = modules::base::SolidFigure;
    c.field("active", &T::active);
    c.list("cells", &T::cells);
}
