/*
 * Holds the one DrawList that AtlasTexture::drawQuad appends to.
 */
#include "platform/engine/DrawBatch.hpp"

namespace platform::engine {

DrawList& DrawList::current() {
    static DrawList list;
    return list;
}

}  // namespace platform::engine
