/*
 * Implements the shared graphic base: its script bindings, the fixed 48-byte state record,
 * centring, colour packing, half-pixel snapping, conversion of rectangles and points to and from
 * script objects, and tinted quad submission for subclasses. Scripts reach renderAtlas and
 * renderMasked through pointOf and rectOf, so plain objects with x, y, width and height fields
 * serve as arguments.
 */
#include "game/render/SizedGraphic.hpp"

#include <cmath>
#include <memory>

#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

namespace {

using platform::core::Arguments;
using platform::core::FieldAccess;
using platform::core::Value;

using render::SizedGraphic;

// Throws when the first argument is not a byte buffer, before save or load touches anything.
platform::core::ByteBuffer& bufferOf(const Arguments& a) {
    auto buffer = a.get<std::shared_ptr<platform::core::ByteBuffer>>(0);
    if (!buffer) throw platform::core::Error("A graphic state record needs a byte buffer");
    return *buffer;
}

}  // namespace

PM_REGISTER_CLASS(render::SizedGraphic, "render.SizedGraphic", platform::engine::EngineGraphic) {
    using T = render::SizedGraphic;
    c.field("width", &T::width);
    c.field("height", &T::height);
    c.field("alpha", &T::alpha);
    c.field("red", &T::red);
    c.field("green", &T::green);
    c.field("blue", &T::blue);
    c.field("scaleX", &T::scaleX);
    c.field("scaleY", &T::scaleY);
    // Reading gives a new object built from the numbers, so changing its fields has no effect
    // until it is assigned back.
    c.property("_rect", [](T& g) { return g.get_workRect(); }, [](T& g, const Value& v) { g.set_workRect(v); });
    c.property("_point", [](T& g) { return g.get_workPoint(); }, [](T& g, const Value& v) { g.set_workPoint(v); });
    c.property("left", &T::get_left);
    c.property("right", &T::get_right);
    c.method("centerRelatively", [](T& g, const Arguments& a) -> Value {
        // The offsets dx and dy default to 0 when not given.
        g.centerRelatively(a.get<int>(0), a.get<int>(1), a.get<int>(2, 0), a.get<int>(3, 0));
        return {};
    });
    c.method("save", [](T& g, const Arguments& a) -> Value {
        g.save(bufferOf(a));
        return {};
    });
    c.method("load", [](T& g, const Arguments& a) -> Value {
        g.load(bufferOf(a));
        return {};
    });
    c.method("renderAtlas", [](T& g, const Arguments& a) -> Value {
        // The layer is passed as an int; the point and camera are read by field name.
        g.renderAtlas(a.get<int>(0), SizedGraphic::pointOf(a[1]), SizedGraphic::pointOf(a[2]));
        return {};
    });
    c.method("renderMasked", [](T& g, const Arguments& a) -> Value {
        g.renderMasked(a.get<int>(0), SizedGraphic::pointOf(a[1]), SizedGraphic::pointOf(a[2]), SizedGraphic::rectOf(a[3]));
        return {};
    });
}

namespace render {

// Field order here and in load must stay the same, as the record has no keys or tags.
void SizedGraphic::save(platform::core::ByteBuffer& buffer) {
    buffer.writeFloat(x);
    buffer.writeFloat(y);
    buffer.writeFloat(red);
    buffer.writeFloat(green);
    buffer.writeFloat(blue);
    buffer.writeFloat(alpha);
    buffer.writeFloat(scaleX);
    buffer.writeFloat(scaleY);
    buffer.writeInt(width);
    buffer.writeInt(height);
    buffer.writeInt(visible ? 1 : 0);
    buffer.writeInt(active ? 1 : 0);
}

void SizedGraphic::load(platform::core::ByteBuffer& buffer) {
    x = buffer.readFloat();
    y = buffer.readFloat();
    red = buffer.readFloat();
    green = buffer.readFloat();
    blue = buffer.readFloat();
    alpha = buffer.readFloat();
    scaleX = buffer.readFloat();
    scaleY = buffer.readFloat();
    width = buffer.readInt();
    height = buffer.readInt();
    // Any value other than 1, including 2 or -1, reads back as false.
    visible = buffer.readInt() == 1;
    active = buffer.readInt() == 1;
}

void SizedGraphic::centerRelatively(int w, int h, int dx, int dy) {
    // 64-bit differences: no overflow for any pair of 32-bit sizes.
    const auto half = [](std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    x = static_cast<double>(half(static_cast<std::int64_t>(w) - width) + dx);
    y = static_cast<double>(half(static_cast<std::int64_t>(h) - height) + dy);
}

int SizedGraphic::get_color() const {
    // Multipliers outside 0..1 are taken as they are; a NaN channel reads as 0.
    const auto channel = [](double c) {
        // For example, 1.0 gives 255 and 0.5 gives floor(127.5) = 127; values beyond the int range
        // give 0.
        const double f = std::floor(c * 255);
        if (!(f >= -2147483648.0 && f <= 2147483647.0)) return 0;
        return static_cast<int>(f);
    };
    return static_cast<int>((static_cast<unsigned>(channel(red)) << 16) | (static_cast<unsigned>(channel(green)) << 8) |
                            static_cast<unsigned>(channel(blue)));
}

void SizedGraphic::set_color(int value) {
    // Only the low 24 bits count: 0xFF8000 gives red 1, green 128/255 and blue 0.
    red = ((value >> 16) & 255) / 255.0;
    green = ((value >> 8) & 255) / 255.0;
    blue = (value & 255) / 255.0;
}

// For example, 1.2 gives 1, 1.3 gives 1.5 and 1.25 gives 1.5.
double SizedGraphic::snap(double v) { return std::floor(2 * v + 0.5) / 2; }

Value SizedGraphic::rectValue(const platform::display::Rect& r) {
    return Value::object({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
}

platform::display::Rect SizedGraphic::rectOf(const Value& v) {
    return {FieldAccess::get(v, "x").toFloat(), FieldAccess::get(v, "y").toFloat(),
            FieldAccess::get(v, "width").toFloat(), FieldAccess::get(v, "height").toFloat()};
}

Value SizedGraphic::pointValue(const platform::display::Point2D& p) { return Value::object({{"x", p.x}, {"y", p.y}}); }

platform::display::Point2D SizedGraphic::pointOf(const Value& v) {
    return {FieldAccess::get(v, "x").toFloat(), FieldAccess::get(v, "y").toFloat()};
}

void SizedGraphic::submitTinted(platform::engine::AtlasTexture& texture, platform::engine::DrawQuad& quad) const {
    // The double multipliers are narrowed to float for the quad.
    quad.red = static_cast<float>(red);
    quad.green = static_cast<float>(green);
    quad.blue = static_cast<float>(blue);
    quad.alpha = static_cast<float>(alpha);
    texture.drawQuad(quad);
}

}  // namespace render
