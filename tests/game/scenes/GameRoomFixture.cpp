/*
 * Registers the two probe module classes under test names, for registry use.
 */
#include "GameRoomFixture.hpp"

PM_REGISTER_CLASS(probe::Recorder, "test.scenes.Recorder", modules::Module) {}
PM_REGISTER_CLASS(probe::Refuser, "test.scenes.Refuser", modules::Module) {}
