#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "harness/PlacedQuad.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/engine/AtlasTexture.hpp"

using namespace platform;
using engine::AtlasTexture;
using engine::DrawList;
using engine::DrawQuad;

namespace {

constexpr std::uint32_t kStage = 0xFF112233;
constexpr std::uint32_t kScreen = 0xFF000000;

/// A 16 x 16 window with the screen at (2, 1), 12 x 12.
engine::FrameInfo smallFrame() {
    engine::FrameInfo f;
    f.windowWidth = 16;
    f.windowHeight = 16;
    f.stageColor = kStage;
    f.screenX = 2;
    f.screenY = 1;
    f.screenWidth = 12;
    f.screenHeight = 12;
    f.screenColor = kScreen;
    return f;
}

std::uint32_t texel(int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x + 1) * 40) << 16 | (static_cast<std::uint32_t>(y + 1) * 40) << 8 | 7u;
}

/// A 4 x 4 opaque texture whose every pixel is texel(x, y).
std::shared_ptr<AtlasTexture> patternTexture() {
    auto image = std::make_shared<display::PixelImage>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) image->setPixel32(x, y, texel(x, y));
    }
    return std::make_shared<AtlasTexture>(image);
}

std::shared_ptr<AtlasTexture> solidTexture(std::uint32_t color, int size = 2) {
    return std::make_shared<AtlasTexture>(std::make_shared<display::PixelImage>(size, size, true, color));
}

DrawQuad quad(float tx, float ty, float a = 1, float b = 0, float c = 0, float d = 1, float w = 4, float h = 4) {
    return harness::placedQuad(0, 0, w, h, a, b, c, d, tx, ty);
}

/// Expected colour of a screen pixel (screen coordinates), or nothing where no quad covers it.
using Expectation = std::function<std::optional<std::uint32_t>(int x, int y)>;

/// Checks every window pixel: the stage outside the screen, the expectation (or the screen
/// colour) inside it.
void expectFrame(const display::PixelImage& image, const engine::FrameInfo& f, const Expectation& expected,
                 const std::string& label) {
    int failures = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inScreen = x >= f.screenX && x < f.screenX + f.screenWidth && y >= f.screenY &&
                                  y < f.screenY + f.screenHeight;
            std::uint32_t want = f.stageColor;
            if (inScreen) want = expected(x - f.screenX, y - f.screenY).value_or(f.screenColor);
            const std::uint32_t got = image.getPixel32(x, y);
            if (got != want && ++failures <= 5) {
                ADD_FAILURE() << label << ": window pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", expected " << want;
            }
        }
    }
}

std::shared_ptr<display::PixelImage> render(const DrawList& list, const engine::FrameInfo& f = smallFrame()) {
    app::SoftwareRenderBackend backend;
    backend.beginFrame(f);
    backend.draw(list);
    backend.endFrame();
    return backend.image();
}

}  // namespace

TEST(SoftwareRenderBackend, PlacesTransformedQuads) {
    auto tex = patternTexture();
    struct Case {
        const char* name;
        DrawQuad q;
        Expectation expected;
    };
    auto inside = [](int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; };
    const Case cases[] = {
        {"translation", quad(3, 2),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (!inside(x - 3, y - 2, 4, 4)) return std::nullopt;
             return texel(x - 3, y - 2);
         }},
        {"scale 3", quad(0, 0, 3, 0, 0, 3),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (!inside(x, y, 12, 12)) return std::nullopt;
             return texel(x / 3, y / 3);
         }},
        {"flip by negative scale", quad(4, 1, -1, 0, 0, 1),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (!inside(x, y - 1, 4, 4)) return std::nullopt;
             return texel(3 - x, y - 1);
         }},
        {"upside down, scale 2", quad(1, 8, 2, 0, 0, -2),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (!inside(x - 1, y, 8, 8)) return std::nullopt;
             return texel((x - 1) / 2, 3 - y / 2);
         }},
        {"rotation 90 degrees clockwise", quad(6, 2, 0, 1, -1, 0),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             // Source (u, v) lands at (6 - v, 2 + u).
             if (!inside(x - 2, y - 2, 4, 4)) return std::nullopt;
             return texel(y - 2, 5 - x);
         }},
        // Pixel centres on the edges: the left and bottom edges count, the right and top do
        // not; the bottom row's centre lies on the texture's edge and takes the last row.
        {"half-pixel position", quad(1.5f, 0.5f),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (x < 1 || x > 4 || y < 1 || y > 4) return std::nullopt;
             return texel(x - 1, std::min(y, 3));
         }},
        // The same on a part of the texture: the sample stays inside the part.
        {"half-pixel position of a sub-rectangle", [] {
             DrawQuad q = quad(5.5f, 5.5f, 1, 0, 0, 1, 2, 2);
             q.srcX = 1;
             q.srcY = 1;
             return q;
         }(),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (x < 5 || x > 6 || y < 6 || y > 7) return std::nullopt;
             return texel(x - 4, 2);
         }},
        {"sub-rectangle", [] {
             DrawQuad q = quad(5, 5, 1, 0, 0, 1, 2, 3);
             q.srcX = 1;
             q.srcY = 1;
             return q;
         }(),
         [&](int x, int y) -> std::optional<std::uint32_t> {
             if (!inside(x - 5, y - 5, 2, 3)) return std::nullopt;
             return texel(x - 4, y - 4);
         }},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.add(*tex, c.q);
        expectFrame(*render(list), smallFrame(), c.expected, c.name);
    }
}

// Each case is drawn upright and turned a quarter, which the back end draws by different means.
TEST(SoftwareRenderBackend, TintsAndBlends) {
    const std::uint32_t orange = 0xFFC86432;   // 200, 100, 50
    struct Case {
        const char* name;
        std::uint32_t texelColor;
        float red, green, blue, alpha;
        bool overWhite;   // drawn over an opaque white quad instead of the screen
        std::uint32_t screen;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"untinted", orange, 1, 1, 1, 1, false, kScreen, orange},
        {"tint", orange, 0.5f, 1, 0, 1, false, kScreen, 0xFF646400},                 // 200 x 128 / 255 = 100
        {"alpha over black", orange, 1, 1, 1, 0.5f, false, kScreen, 0xFF643219},     // 100, 50, 25
        {"alpha over white", orange, 1, 1, 1, 0.5f, true, kScreen, 0xFFE3B198},      // 227, 177, 152
        {"texel alpha", 0x80C86432, 1, 1, 1, 1, false, kScreen, 0xFF643219},
        {"texel and quad alpha", 0x80C86432, 1, 1, 1, 0.5f, true, kScreen, 0xFFF1D8CC},   // alpha 64
        {"tint and alpha", orange, 0.5f, 1, 0, 0.5f, true, kScreen, 0xFFB1B17F},      // 177, 177, 127
        {"zero alpha", orange, 1, 1, 1, 0, true, kScreen, 0xFFFFFFFF},
        {"transparent texel", 0x00C86432, 1, 1, 1, 1, true, kScreen, 0xFFFFFFFF},
        // Over a screen that is not opaque the alpha adds up: a + (1 - a) x old alpha.
        {"alpha over clear", orange, 1, 1, 1, 0.5f, false, 0x00000000, 0x80643219},
        {"alpha over half-clear white", orange, 1, 1, 1, 0.5f, false, 0x80FFFFFF, 0xC0E3B198},
        {"opaque over half-clear", orange, 1, 1, 1, 1, false, 0x80FFFFFF, orange},
    };
    const struct Placement {
        const char* name;
        DrawQuad q;   // covers screen pixels (0, 0) to (1, 1)
    } placements[] = {{"upright", quad(0, 0, 1, 0, 0, 1, 2, 2)}, {"turned", quad(2, 0, 0, 1, -1, 0, 2, 2)}};
    auto white = solidTexture(0xFFFFFFFF);
    for (const Placement& placement : placements) {
        for (const Case& c : cases) {
            auto tex = solidTexture(c.texelColor);
            DrawList list;
            if (c.overWhite) list.add(*white, quad(0, 0, 1, 0, 0, 1, 2, 2));
            DrawQuad q = placement.q;
            q.red = c.red;
            q.green = c.green;
            q.blue = c.blue;
            q.alpha = c.alpha;
            list.add(*tex, q);
            engine::FrameInfo f = smallFrame();
            f.screenColor = c.screen;
            auto image = render(list, f);
            const std::string label = std::string(placement.name) + ", " + c.name;
            EXPECT_EQ(image->getPixel32(2, 1), c.expected) << label << ": " << std::hex << image->getPixel32(2, 1);
            EXPECT_EQ(image->getPixel32(3, 2), c.expected) << label;
            EXPECT_EQ(image->getPixel32(4, 1), c.screen) << label;
        }
    }
}

TEST(SoftwareRenderBackend, ClipsToTheScreenRectangle) {
    auto tex = patternTexture();
    DrawList list;
    list.add(*tex, quad(-2, -1, 1, 0, 0, 1));    // sticks out left and top
    list.add(*tex, quad(10, 10, 1, 0, 0, 1));    // sticks out right and bottom
    list.add(*tex, quad(-40, 5, 2, 0, 0, 2));    // wholly outside
    expectFrame(*render(list), smallFrame(),
                [](int x, int y) -> std::optional<std::uint32_t> {
                    if (x < 2 && y < 3) return texel(x + 2, y + 1);
                    if (x >= 10 && y >= 10) return texel(x - 10, y - 10);
                    return std::nullopt;
                },
                "clipping");
}

TEST(SoftwareRenderBackend, DrawsBatchesInSubmissionOrder) {
    auto red = solidTexture(0xFFFF0000, 4);
    auto blue = solidTexture(0xFF0000FF, 4);
    DrawList list;
    list.add(*red, quad(0, 0));
    list.add(*blue, quad(2, 0));
    list.add(*red, quad(3, 0, 1, 0, 0, 1, 1, 4));
    ASSERT_EQ(list.batches().size(), 3u);
    expectFrame(*render(list), smallFrame(),
                [](int x, int y) -> std::optional<std::uint32_t> {
                    if (y >= 4 || x >= 6) return std::nullopt;
                    if (x < 2 || x == 3) return 0xFFFF0000u;
                    return 0xFF0000FFu;
                },
                "batches");
}

TEST(SoftwareRenderBackend, RotatedQuadTakesTheTexelUnderEachPixelCentre) {
    // A 10 x 10 picture turned by 30 degrees about its top-left corner at (40, 10).
    auto image = std::make_shared<display::PixelImage>(10, 10, true, 0xFF808080);
    for (int i = 0; i < 10; ++i) image->setPixel32(i, i, 0xFFFF0000);   // a red diagonal
    image->setPixel32(9, 0, 0xFF00FF00);
    AtlasTexture tex(image);
    const double angle = 0.5235987755982988;
    const double cs = std::cos(angle), sn = std::sin(angle);
    DrawList list;
    list.add(tex, quad(40, 10, static_cast<float>(cs), static_cast<float>(sn), static_cast<float>(-sn),
                       static_cast<float>(cs), 10, 10));
    engine::FrameInfo f = smallFrame();
    f.windowWidth = f.screenWidth = 64;
    f.windowHeight = f.screenHeight = 40;
    f.screenX = f.screenY = 0;
    auto out = render(list, f);
    int covered = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Undo the turn for the pixel centre.
            const double px = x + 0.5 - 40, py = y + 0.5 - 10;
            const double u = cs * px + sn * py, v = -sn * px + cs * py;
            const bool in = u > 1e-4 && u < 10 - 1e-4 && v > 1e-4 && v < 10 - 1e-4;
            const bool onEdge = !in && u > -1e-4 && u < 10 + 1e-4 && v > -1e-4 && v < 10 + 1e-4;
            if (onEdge) continue;
            const std::uint32_t want = in ? image->getPixel32(static_cast<int>(u), static_cast<int>(v)) : kScreen;
            EXPECT_EQ(out->getPixel32(x, y), want) << x << ", " << y;
            covered += in;
        }
    }
    EXPECT_NEAR(covered, 100, 8);
}

// A zoomed quad whose lower texel row is translucent and clear, over a background whose rows
// alternate black and white: each window row of the lower half shows its own background through
// the texels, while the opaque upper half hides it.
TEST(SoftwareRenderBackend, TranslucentTexelsOfAZoomedQuadBlendOnEachRowTheyCover) {
    auto black = solidTexture(0xFF000000);
    auto white = solidTexture(0xFFFFFFFF);
    auto image = std::make_shared<display::PixelImage>(2, 2);
    image->setPixel32(0, 0, 0xFFFF0000);
    image->setPixel32(1, 0, 0xFF00FF00);
    image->setPixel32(0, 1, 0x80FFFFFF);
    image->setPixel32(1, 1, 0x00000000);
    auto tex = std::make_shared<AtlasTexture>(image);
    DrawList list;
    for (int y = 0; y < 12; ++y) list.add(*(y % 2 ? white : black), quad(0, static_cast<float>(y), 12, 0, 0, 1, 1, 1));
    list.add(*tex, quad(0, 0, 3, 0, 0, 3, 2, 2));
    expectFrame(*render(list), smallFrame(),
                [](int x, int y) -> std::optional<std::uint32_t> {
                    const std::uint32_t background = y % 2 ? 0xFFFFFFFFu : 0xFF000000u;
                    if (x >= 6 || y >= 6) return background;
                    if (y < 3) return x < 3 ? 0xFFFF0000u : 0xFF00FF00u;
                    if (x >= 3) return background;
                    return y % 2 ? 0xFFFFFFFFu : 0xFF808080u;   // white at alpha 128 over white or black
                },
                "translucent rows");
}

// Upright quads take a texel row's texels eight pixels at a time; each case lays those texels
// out differently: side by side up to the texture's right edge, zoomed, spread apart (drawn
// smaller than the source), reversed (flipped), and from a texture narrower than eight texels.
TEST(SoftwareRenderBackend, UprightQuadsTakeTheTexelUnderEachPixelCentre) {
    struct Case {
        const char* label;
        int textureWidth;
        float srcX, srcWidth, zoom, tx;
    };
    const Case cases[] = {
        {"side by side to the right edge", 40, 16, 24, 1, 3},
        {"zoomed up to the right edge", 40, 27, 13, 3, 1},
        {"drawn at a third", 40, 0, 39, 1.0f / 3, 5},
        {"flipped", 40, 20, 20, -1, 30},
        {"narrow texture", 5, 0, 5, 4, 2},
    };
    for (const Case& c : cases) {
        auto image = std::make_shared<display::PixelImage>(c.textureWidth, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < c.textureWidth; ++x) {
                image->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x0605 + y * 0x800000));
            }
        }
        AtlasTexture tex(image);
        DrawQuad q;
        q.srcX = c.srcX;
        q.srcWidth = c.srcWidth;
        q.srcY = 1;
        q.srcHeight = 1;
        q.a = c.zoom;
        q.d = 2;
        q.tx = c.tx;
        q.ty = 1;
        DrawList list;
        list.add(tex, q);
        engine::FrameInfo f = smallFrame();
        f.windowWidth = f.screenWidth = 48;
        f.windowHeight = f.screenHeight = 4;
        f.screenX = f.screenY = 0;
        const float left = std::min(c.tx, c.tx + c.zoom * c.srcWidth), right = std::max(c.tx, c.tx + c.zoom * c.srcWidth);
        expectFrame(*render(list, f), f,
                    [&](int x, int y) -> std::optional<std::uint32_t> {
                        const float centre = static_cast<float>(x) + 0.5f;
                        if (y < 1 || y > 2 || centre < left || centre > right) return std::nullopt;
                        const int u = static_cast<int>(std::floor(c.srcX + (centre - c.tx) / c.zoom));
                        return image->getPixel32(u, 1);
                    },
                    c.label);
    }
}
