#include "game/SaveManager.hpp"
