#pragma once
// Affine matrix: a point (u, v) maps to (a*u + c*v + tx, b*u + d*v + ty).

namespace platform::display {

struct Matrix2D {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    double mapX(double u, double v) const { return a * u + c * v + tx; }
    double mapY(double u, double v) const { return b * u + d * v + ty; }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) {
        a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy;
    }
    /// Applies this matrix first, then other.
    void concat(const Matrix2D& o) {
        Matrix2D r;
        r.a = a * o.a + b * o.c;
        r.b = a * o.b + b * o.d;
        r.c = c * o.a + d * o.c;
        r.d = c * o.b + d * o.d;
        r.tx = tx * o.a + ty * o.c + o.tx;
        r.ty = tx * o.b + ty * o.d + o.ty;
        *this = r;
    }
    friend bool operator==(const Matrix2D&, const Matrix2D&) = default;
};

}  // namespace platform::display
