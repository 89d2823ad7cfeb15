/*
 * Draws engine draw lists with OpenGL 2.1 through one shader program and one streamed vertex
 * buffer. beginFrame clears the window and the screen area, sets a top-left-origin projection
 * offset to the screen and turns on blending; draw turns each quad into four vertices, uploads
 * them and draws each textured batch; endFrame swaps the window. Atlas textures get their GL
 * texture lazily in textureFor, tagged with this back end's serial and the texture's version, and
 * are uploaded again when the version changes. Names of dropped textures are queued from any
 * thread in a shared list and deleted on the main thread.
 */
#include "platform/app/GlRenderBackend.hpp"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/app/MainThread.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::app {

/// The OpenGL 1.5 and 2.0 entry points, looked up through SDL.
struct GlRenderBackend::Functions {
// Each X entry becomes a null-initialised member pointer and, in the constructor, a lookup that
// throws naming the first entry point the driver lacks.
#define PM_GL_FUNCTIONS(X)                                                                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                       \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) X(PFNGLBINDBUFFERPROC, glBindBuffer)            \
    X(PFNGLBUFFERDATAPROC, glBufferData) X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)            \
    X(PFNGLCREATESHADERPROC, glCreateShader) X(PFNGLSHADERSOURCEPROC, glShaderSource)          \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) X(PFNGLGETSHADERIVPROC, glGetShaderiv)          \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) X(PFNGLDELETESHADERPROC, glDeleteShader)  \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) X(PFNGLATTACHSHADERPROC, glAttachShader)        \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) X(PFNGLUSEPROGRAMPROC, glUseProgram)            \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) X(PFNGLUNIFORM1IPROC, glUniform1i)    \
    X(PFNGLUNIFORM2FPROC, glUniform2f) X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                             \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)
#define PM_GL_MEMBER(type, name) type name = nullptr;
    PM_GL_FUNCTIONS(PM_GL_MEMBER)

    Functions() {
// Lookups need a current context, which the back end's constructor makes before creating this.
#define PM_GL_LOAD(type, name)                                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                      \
    if (!name) throw core::Error("OpenGL 2.1 is needed to draw: " #name " is missing");
        PM_GL_FUNCTIONS(PM_GL_LOAD)
    }
#undef PM_GL_LOAD
#undef PM_GL_MEMBER
#undef PM_GL_FUNCTIONS
};

// Shared by the back end and every GlTexture it makes, so a texture dropped after the back end is
// gone still has a list to push to.
struct GlRenderBackend::Released {
    std::mutex mutex;
    std::vector<GLuint> textures;
};

namespace {

// Starts at 1 and gives each back end its own serial, so a texture made by another back end is
// never taken for one of this back end's.
std::atomic<std::uint64_t> nextSerial{1};

// Fixed attribute locations, bound before linking and matching the glVertexAttribPointer calls in
// draw.
enum Attribute : GLuint { kPosition = 0, kTexel = 1, kColor = 2, kClip = 3 };

// The texel is the one under the pixel centre, as nearest sampling takes it, moved inside the
// quad's source rectangle. A sample exactly on a texel boundary (pixel centres of quads at half
// pixels) is nudged clear of it, as the software back end does, so rounding cannot flip it.
const char* const kVertexShader = R"(#version 120
attribute vec2 position;
attribute vec2 texel;
attribute vec4 color;
attribute vec4 clip;
varying vec2 texelPosition;
varying vec4 texelClip;
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 0.0, 1.0);
    gl_FrontColor = color;
    texelPosition = texel;
    texelClip = clip;
}
)";

// Example: a quad with srcX 10 and width 4 has clip x from 10 to 13; a fragment at texel position
// 13.9 floors to 13 and samples at 13.5 / sheet width, the centre of texel 13, so no neighbour
// outside the rectangle is read.
const char* const kFragmentShader = R"(#version 120
uniform sampler2D sheet;
uniform vec2 sheetSize;
varying vec2 texelPosition;
varying vec4 texelClip;
void main() {
    vec2 t = clamp(floor(texelPosition + 1.0 / 512.0), texelClip.xy, texelClip.zw);
    gl_FragColor = texture2D(sheet, (t + 0.5) / sheetSize) * gl_Color;
}
)";

/// The GL texture of an AtlasTexture. Textures may be dropped on any thread, so the GL name
/// is handed back to the back end instead of being deleted here.
class GlTexture : public engine::AtlasTexture::BackendData {
public:
    // Takes a share of the Released list rather than a reference to the back end.
    GlTexture(GLuint id, std::uint64_t serial, std::shared_ptr<GlRenderBackend::Released> released)
        : id(id), serial(serial), released_(std::move(released)) {}
    ~GlTexture() override {
        // Only queues the name under the lock; deleting it needs the GL context, which
        // deleteReleased has on the main thread.
        std::lock_guard lock(released_->mutex);
        released_->textures.push_back(id);
    }
    GLuint id;
    std::uint64_t serial;   // the back end that made it
    // The AtlasTexture version last uploaded into this texture.
    std::uint64_t version = 0;

private:
    std::shared_ptr<GlRenderBackend::Released> released_;
};

std::uint8_t toByte(float v) {
    // Negatives and NaN fail v > 0 and give 0; the rest rounds to nearest, so 0.5 gives 127.5 +
    // 0.5 = 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);   // truncation is floor here
}

/// floor(v): the first texel of a source rectangle's side, as an index inside the texture
/// (NaN counts as 0).
std::int16_t firstTexel(float v, int size) {
    // The last index stays within int16 range because the clip goes to the shader as GL_SHORT.
    // Example: 3.7 in a 16-wide texture gives 3, 20 gives 15.
    const int last = std::clamp(size - 1, 0, 32767);
    if (!(v >= 0)) return 0;
    if (!(v < static_cast<float>(last))) return static_cast<std::int16_t>(last);
    return static_cast<std::int16_t>(v);   // truncation is floor here
}

/// ceil(v) - 1: the last texel of a source rectangle's side, as an index inside the texture
/// (NaN counts as 0).
std::int16_t lastTexel(float v, int size) {
    const int last = std::clamp(size - 1, 0, 32767);
    // Example for a 16-wide texture: 14 gives 13, 13.2 gives 13, 20 gives 15, and anything up to 1
    // gives 0.
    if (!(v > 1)) return 0;
    if (!(v <= static_cast<float>(last + 1))) return static_cast<std::int16_t>(last);
    const int i = static_cast<int>(v);
    return static_cast<std::int16_t>(static_cast<float>(i) == v ? i - 1 : i);
}

void clearColor(std::uint32_t argb) {
    // Alpha is the top byte of the ARGB word, then red, green and blue.
    glClearColor(static_cast<float>((argb >> 16) & 255) / 255.0f, static_cast<float>((argb >> 8) & 255) / 255.0f,
                 static_cast<float>(argb & 255) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
}

}  // namespace

GlRenderBackend::GlRenderBackend(AppWindow& window)
    : window_(window), released_(std::make_shared<Released>()), serial_(nextSerial.fetch_add(1)) {
    requireMainThread("GlRenderBackend::GlRenderBackend");
    // Entry point lookups and shader calls act on the current context, so the window's must be
    // current first.
    window_.makeCurrent();
    gl_ = std::make_unique<Functions>();
    Functions& f = *gl_;

    auto compile = [&](GLenum type, const char* source) {
        const GLuint shader = f.glCreateShader(type);
        f.glShaderSource(shader, 1, &source, nullptr);
        f.glCompileShader(shader);
        GLint ok = 0;
        f.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            f.glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
            f.glDeleteShader(shader);
            throw core::Error(std::string("OpenGL shader failed to compile: ") + log);
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = 0;
    try {
        fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    } catch (...) {
        // Frees the compiled vertex shader when the fragment shader fails, since no program holds
        // it yet.
        f.glDeleteShader(vertex);
        throw;
    }
    program_ = f.glCreateProgram();
    f.glAttachShader(program_, vertex);
    f.glAttachShader(program_, fragment);
    // Bound before linking, which is when bound locations take effect.
    f.glBindAttribLocation(program_, kPosition, "position");
    f.glBindAttribLocation(program_, kTexel, "texel");
    f.glBindAttribLocation(program_, kColor, "color");
    f.glBindAttribLocation(program_, kClip, "clip");
    f.glLinkProgram(program_);
    // Deleting attached shaders only flags them; they are freed with the program.
    f.glDeleteShader(vertex);
    f.glDeleteShader(fragment);
    GLint linked = 0;
    f.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        f.glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        f.glDeleteProgram(program_);
        throw core::Error(std::string("OpenGL shader failed to link: ") + log);
    }
    f.glUseProgram(program_);
    // Points the sampler at texture unit 0 once; the program keeps uniform values between uses.
    f.glUniform1i(f.glGetUniformLocation(program_, "sheet"), 0);
    sheetSizeUniform_ = f.glGetUniformLocation(program_, "sheetSize");
    f.glUseProgram(0);
    // One buffer serves every draw; its storage is sized there.
    f.glGenBuffers(1, &vertexBuffer_);
    // Pictures are refused from their header when a side is over what this device holds.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    formats::LargestTexture::setSide(largest);
}

GlRenderBackend::~GlRenderBackend() {
    requireMainThread("GlRenderBackend::~GlRenderBackend");
    window_.makeCurrent();
    // Textures dropped before destruction are deleted while the context is still current.
    deleteReleased();
    gl_->glDeleteBuffers(1, &vertexBuffer_);
    gl_->glDeleteProgram(program_);
    formats::LargestTexture::reset();
}

void GlRenderBackend::deleteReleased() {
    std::vector<GLuint> names;
    {
        std::lock_guard lock(released_->mutex);
        // Swapping under the lock keeps other threads' waits to the swap; the deletes run outside
        // it.
        names.swap(released_->textures);
    }
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void GlRenderBackend::beginFrame(const engine::FrameInfo& frame) {
    requireMainThread("GlRenderBackend::beginFrame");
    frame_ = frame;
    window_.makeCurrent();
    deleteReleased();

    const int w = std::max(0, frame.windowWidth);
    const int h = std::max(0, frame.windowHeight);
    glViewport(0, 0, w, h);
    // Scissor off first so the first clear covers the whole window with the stage colour.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    clearColor(frame.stageColor);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // GL counts scissor rows from the bottom.
    glEnable(GL_SCISSOR_TEST);
    // Example: a 600-pixel-high window with screenY 50 and screenHeight 400 gives a scissor bottom
    // of 600 - 50 - 400 = 150. The scissor stays on, so quads are clipped to the screen area.
    glScissor(frame.screenX, h - frame.screenY - std::max(0, frame.screenHeight), std::max(0, frame.screenWidth),
              std::max(0, frame.screenHeight));
    clearColor(frame.screenColor);
    glClear(GL_COLOR_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom h and top 0 put the origin at the top-left with y growing down, as window pixels
    // count.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Quads arrive in screen coordinates; this moves them to where the screen sits in the window.
    glTranslatef(static_cast<float>(frame.screenX), static_cast<float>(frame.screenY), 0);

    glEnable(GL_BLEND);
    // Straight-alpha blending, matching the unpremultiplied pixels textures are uploaded from.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

unsigned GlRenderBackend::textureFor(engine::AtlasTexture& texture) {
    auto& data = texture.backendData();
    auto* gl = dynamic_cast<GlTexture*>(data.get());
    // Reused only when made by this back end; one with another serial falls through and is
    // replaced below.
    if (gl && gl->serial == serial_) {
        const std::uint64_t version = texture.version();
        // A version change re-sends the whole image, and each upload is counted in uploads_.
        if (gl->version != version) {
            const display::PixelImage& image = *texture.image();
            glBindTexture(GL_TEXTURE_2D, gl->id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads each pixel as one 32-bit word with
            // alpha in the top byte and blue in the bottom.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, image.pixels().data());
            gl->version = version;
            ++uploads_;
        }
        return gl->id;
    }

    const display::PixelImage& image = *texture.image();
    GLuint id = 0;
    glGenTextures(1, &id);
    auto made = std::make_unique<GlTexture>(id, serial_, released_);
    made->version = texture.version();
    glBindTexture(GL_TEXTURE_2D, id);
    // Nearest filtering and edge clamping; the fragment shader picks texel centres itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 image.pixels().data());
    ++uploads_;
    // The replaced GlTexture's destructor queues its name on the list of the back end that made
    // it.
    data = std::move(made);   // drops a texture of an earlier back end, if any
    // OpenGL keeps its own copy now: pixels that can be read again from their file go.
    texture.releasePixels();
    return id;
}

void GlRenderBackend::draw(const engine::DrawList& list) {
    requireMainThread("GlRenderBackend::draw");
    const std::size_t quads = list.quadCount();
    if (quads == 0) return;
    // Four vertices per quad, all batches in one array in batch order, so each batch's range
    // starts at the sum of the earlier batches' counts.
    vertices_.resize(quads * 4);

    Vertex* out = vertices_.data();
    for (const engine::DrawBatch& batch : list.batches()) {
        // Batches without a texture still get vertices so the offsets in the draw loop stay
        // aligned.
        const int tw = batch.texture ? batch.texture->width() : 0;
        const int th = batch.texture ? batch.texture->height() : 0;
        for (const engine::DrawQuad& q : batch.quads) {
            const float w = q.srcWidth, h = q.srcHeight;
            // The quad's matrix columns scaled by the source size: the corners are the origin,
            // origin + (a,b)w, origin + (a,b)w + (c,d)h and origin + (c,d)h.
            const float ax = q.a * w, bx = q.b * w, cy = q.c * h, dy = q.d * h;
            const float u0 = q.srcX, v0 = q.srcY, u1 = q.srcX + w, v1 = q.srcY + h;
            // The clip rectangle is the same for all four corners; only position and u, v change
            // below.
            Vertex corner{q.tx, q.ty, u0, v0, {toByte(q.red), toByte(q.green), toByte(q.blue), toByte(q.alpha)},
                          {firstTexel(u0, tw), firstTexel(v0, th), lastTexel(u1, tw), lastTexel(v1, th)}};
            out[0] = corner;
            corner.x = q.tx + ax;
            corner.y = q.ty + bx;
            corner.u = u1;
            out[1] = corner;
            corner.x = q.tx + ax + cy;
            corner.y = q.ty + bx + dy;
            corner.v = v1;
            out[2] = corner;
            corner.x = q.tx + cy;
            corner.y = q.ty + dy;
            corner.u = u0;
            out[3] = corner;
            out += 4;
        }
    }

    Functions& f = *gl_;
    // The buffer keeps its storage from frame to frame; it only grows.
    const std::size_t bytes = quads * 4 * sizeof(Vertex);
    f.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Growth at least doubles: 100 bytes held and 150 needed gives 200, so a slowly growing list
    // reallocates rarely.
    if (bytes > vertexBufferBytes_) {
        vertexBufferBytes_ = std::max(bytes, vertexBufferBytes_ * 2);
        f.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    f.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    f.glUseProgram(program_);
    // With a buffer bound, the "pointers" are offsets into it.
    auto offset = [](std::size_t n) { return reinterpret_cast<const void*>(n); };
    const GLsizei stride = sizeof(Vertex);
    f.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, x)));
    f.glVertexAttribPointer(kTexel, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, u)));
    // Colour bytes are normalised to 0..1; the clip shorts are not, so the shader gets texel
    // indices.
    f.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, rgba)));
    f.glVertexAttribPointer(kClip, 4, GL_SHORT, GL_FALSE, stride, offset(offsetof(Vertex, clip)));
    for (GLuint a : {kPosition, kTexel, kColor, kClip}) f.glEnableVertexAttribArray(a);

    GLint first = 0;
    for (const engine::DrawBatch& batch : list.batches()) {
        const auto count = static_cast<GLsizei>(batch.quads.size() * 4);
        // Untextured or empty batches are skipped, yet first still advances past their vertices.
        if (batch.texture && batch.texture->width() > 0 && batch.texture->height() > 0) {
            glBindTexture(GL_TEXTURE_2D, textureFor(*batch.texture));
            f.glUniform2f(sheetSizeUniform_, static_cast<float>(batch.texture->width()),
                          static_cast<float>(batch.texture->height()));
            // GL_QUADS takes each four consecutive vertices as one quad, in the corner order built
            // above.
            glDrawArrays(GL_QUADS, first, count);
        }
        first += count;
    }

    // Leaves attributes, program and buffer unbound so later GL calls start from the default
    // state.
    for (GLuint a : {kPosition, kTexel, kColor, kClip}) f.glDisableVertexAttribArray(a);
    f.glUseProgram(0);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderBackend::endFrame() {
    requireMainThread("GlRenderBackend::endFrame");
    // Presents what was drawn since beginFrame.
    window_.swap();
}

std::vector<std::uint8_t> GlRenderBackend::readRgb(int x, int y, int width, int height) const {
    requireMainThread("GlRenderBackend::readRgb");
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Alignment 1 keeps rows tightly packed at width * 3 bytes, matching the vector's size even
    // when that is not a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadBuffer(GL_BACK);
    // x and y count from the window's bottom-left, and rows come back bottom row first, as
    // glReadPixels returns them.
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

}  // namespace platform::app
