#include "game/objects/Effect.hpp"

#include <unordered_map>

#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/GifSheet.hpp"

using platform::core::Arguments;
using platform::core::Callback;
using platform::core::Value;
using platform::engine::EngineTween;

PM_REGISTER_CLASS(objects::Effect, "objects.Effect", objects::ModularEntity) {
    using T = objects::Effect;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<double>(0, 0), a.get<double>(1, 0), a.get<bool>(2, false));
    });
    c.readonlyField("draw", &T::draw);
    c.readonlyField("sprite", &T::sprite);
    c.readonlyField("general", &T::general);
    c.method("initAsset", &T::initAsset);
    c.method("initSource", [](T& self, const Arguments& a) -> Value {
        self.initSource(a[0].as<render::SizedGraphic>());
        return {};
    });
    c.method("animationMode", &T::animationMode);
    c.method("fadeMode", &T::fadeMode);
    c.method("onEffectEnd", &T::onEffectEnd);
}

namespace objects {

namespace {

/// Row width preferred for the sheet of one GIF file's frames: frames wrap onto further rows, and
/// a row holds more when that many rows would be taller than the largest texture.
constexpr int MAX_SHEET_WIDTH = 2048;

/// The frames of a GIF file's bytes on a texture of their own, each region where the sheet put
/// its frame; null when it has no frame. A file the reader refuses raises an error naming `path`.
utils::SharedFrames gifFrames(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::formats::GifSheet sheet;
    try {
        sheet = platform::formats::GifSheet::read(bytes, MAX_SHEET_WIDTH);
    } catch (const platform::core::Error& e) {
        throw platform::core::Error("Effect picture \"" + path + "\": " + e.text());
    }
    if (sheet.frames.empty()) return nullptr;
    auto texture = std::make_shared<platform::engine::AtlasTexture>(
        std::make_shared<platform::display::PixelImage>(sheet.width, sheet.height, std::move(sheet.pixels)));
    auto frames = std::make_shared<utils::ImageFrameArray>();
    for (const auto& cell : sheet.frames) {
        auto region = std::make_shared<platform::engine::TextureRegion>(
            texture, platform::display::Rect{static_cast<double>(cell.x), static_cast<double>(cell.y),
                                             static_cast<double>(sheet.frameWidth),
                                             static_cast<double>(sheet.frameHeight)});
        frames->push_back(std::make_shared<utils::ImageFrame>(std::move(region), cell.delay));
    }
    return frames;
}

/// A sprite of the GIF file of the name (the name itself when it ends in ".gif", else with
/// ".gif"), or null when there is no such asset. Each file is read once for the whole run.
std::shared_ptr<render::ExtSprite> gifSprite(const std::string& name) {
    static std::unordered_map<std::string, utils::SharedFrames> loaded;
    const std::string path = name.ends_with(".gif") ? name : name + ".gif";
    auto known = loaded.find(path);
    if (known == loaded.end()) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = platform::display::AssetAccess::instance().getBytes(path);
        } catch (const platform::core::Error&) {
            return nullptr;   // no such file
        }
        if (!platform::formats::GifReader::isGif(bytes))
            throw platform::core::Error("Effect picture \"" + path + "\" is not a GIF file");
        known = loaded.emplace(path, gifFrames(path, bytes)).first;
    }
    return known->second ? std::make_shared<render::ExtSprite>(known->second) : nullptr;
}

}  // namespace

Effect::Effect(double x, double y, bool inCells) {
    if (inCells) {
        x = x * 16 + 8;
        y = y * 16 + 8;
    }
    set_x(x);
    set_y(y);
    draw = request<modules::visuals::RenderModule>();
    draw->mirror_h = false;
    draw->mirror_v = false;
}

Effect::~Effect() {
    // The sprite may outlive the effect (anyone may hold it): it must not call back here.
    if (sprite) sprite->player->onLoopEnd.remove(Callback<>::bind(this, &Effect::onEffectEnd));
}

void Effect::initAsset(const std::string& name) {
    sprite = utils::ImageUtil::autoSprite(name);
    if (!sprite) sprite = gifSprite(name);
    if (!sprite) {
        PM_TRACE("Effect: no picture \"" + name + "\"");
        return;
    }
    sprite->centerOrigin();
    general = sprite;
    draw->add("sprite", sprite);
}

void Effect::initSource(const std::shared_ptr<render::SizedGraphic>& graphic) {
    if (!graphic) return;
    general = utils::ImageUtil::copy(graphic);
    draw->add("source", general);
}

void Effect::animationMode() {
    if (!sprite) return;
    sprite->player->onLoopEnd.add(Callback<>::bind(this, &Effect::onEffectEnd), true);
    // A one-frame picture is not animated by itself; it still plays its one loop here.
    sprite->active = true;
    draw->list->updateCheck();
}

void Effect::fadeMode() {
    fade_ = std::make_shared<platform::engine::EngineLinearMotion>(
        Callback<EngineTween&>::bind(this, &Effect::onEffectEndE), platform::engine::TweenMode::OneShot);
    addTween(fade_);
    // The motion carries the whole draw list (every layer of the effect), then the alpha follows.
    fade_->addEventListener("update", Callback<EngineTween&>::bind(this, &Effect::moveList));
    fade_->addEventListener("update", Callback<EngineTween&>::bind(this, &Effect::updateAlpha));
    fade_->setMotion(0, 0, 0, -16, 1.0, &platform::engine::Easing::cubeOut);
    draw->list->x = fade_->x;
    draw->list->y = fade_->y;
}

void Effect::moveList(EngineTween& tween) {
    const auto& motion = static_cast<const platform::engine::EngineLinearMotion&>(tween);
    draw->list->x = motion.x;
    draw->list->y = motion.y;
}

void Effect::updateAlpha(EngineTween& tween) {
    if (general) general->alpha = 1 - tween.get_percent();
}

void Effect::onEffectEndE(EngineTween& tween) {
    tween.removeEventListener("update", Callback<EngineTween&>::bind(this, &Effect::updateAlpha));
    onEffectEnd();
}

void Effect::onEffectEnd() {
    if (platform::engine::EngineScene* scene = get_scene()) scene->remove(self());
}

}  // namespace objects
