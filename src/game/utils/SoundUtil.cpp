#include "game/utils/SoundUtil.hpp"

namespace utils {

void SoundUtil::update() {}

}  // namespace utils
