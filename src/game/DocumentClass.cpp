/*
 * Registers DocumentClass as a subclass of Main and gives its registration no members of its own.
 */
#include "game/DocumentClass.hpp"

PM_REGISTER_CLASS(DocumentClass, "DocumentClass", Main) {}

DocumentClass::DocumentClass() { addedToStage(); }
