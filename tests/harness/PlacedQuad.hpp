#pragma once

#include "platform/engine/DrawBatch.hpp"

namespace harness {

/// A quad that draws the rectangle (srcX, srcY, width, height) of its texture through the matrix
/// (a, b, c, d) moved by (tx, ty), untinted.
inline platform::engine::DrawQuad placedQuad(float srcX, float srcY, float width, float height, float a, float b,
                                             float c, float d, float tx, float ty) {
    platform::engine::DrawQuad q;
    q.srcX = srcX;
    q.srcY = srcY;
    q.srcWidth = width;
    q.srcHeight = height;
    q.a = a;
    q.b = b;
    q.c = c;
    q.d = d;
    q.tx = tx;
    q.ty = ty;
    return q;
}

}  // namespace harness
