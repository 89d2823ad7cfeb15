#include "game/Scenes.hpp"
