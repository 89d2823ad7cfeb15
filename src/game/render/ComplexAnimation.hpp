#pragma once
// An image that can show any of many named animations, grouped into named collections (one per
// look of its owner). Each animation (AnimationEntry) has its own AnimationPlayer and drawing
// origin; exactly one animation is shown at a time and only its player advances. Switching
// collection keeps the animation name and the frame index. Listeners hung on an animation by
// name (addOnFrameStart, addOnFrameEnd, addOnLoopEnd) are attached in every collection that has
// the animation.
//
// Collection files are tolerant JSON: one object whose keys are animation names, each
// {"sprite": picture name, "origin": {"x": n, "y": n}} (origin optional, fractions cut toward
// zero). The key "@shared" names another collection file, relative to this file's directory,
// read first into the same collection, so this file's own definitions win; other keys starting
// with "@" are ignored. A file that leads back to itself through "@shared", a file that cannot
// be read or parsed, a malformed entry and a picture missing from the atlas index give a
// core::Error naming the files and the entry, and leave the graphic unchanged.
//
// The state record is the ExtImage one: no animation state is saved.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/render/AnimationEntry.hpp"
#include "game/render/ExtImage.hpp"
#include "platform/core/Callback.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace render {

class ComplexAnimation : public ExtImage {
    PM_CLASS(ComplexAnimation)
public:
    /// A collection: animation name to AnimationEntry.
    using Collection = platform::core::TextKeyMap;

    /// An active image without a region and without collections.
    ComplexAnimation();
    ~ComplexAnimation() override;

    /// Reads the collection file at `path` into the collection `name` (created when new; an
    /// animation of the same name is replaced).
    void addCollection(const std::string& path, const std::string& name);
    /// Makes the collection active; the animation shown, when the new collection has one of the
    /// same name, continues there at the same frame index. A name never read does nothing.
    void setCollection(const std::string& name);
    /// Shows the animation of the active collection; with `reset` it is rewound and started.
    /// A name the active collection lacks, or no active collection, does nothing.
    void play(const std::string& name, bool reset = false);
    /// Plays the animation at the start of the next renderAtlas; a later request replaces it.
    void playDeferred(const std::string& name, bool reset = false);
    /// Sets the reverse flag of the animation's player in every collection that has it.
    void setReverse(const std::string& name, bool reverse);
    /// The player of that animation of that collection, or null.
    std::shared_ptr<AnimationPlayer> getPlayer(const std::string& collection, const std::string& name) const;
    /// Adds the listener to the animation's loop end in every collection that has it.
    void addOnLoopEnd(const std::string& name, const platform::core::Callback<>& listener);
    /// Adds the listener to the start (end) of that frame of the animation in every collection
    /// that has it. core::Error, and nothing added, when one of them has no such frame.
    void addOnFrameStart(const std::string& name, int frame, const platform::core::Callback<>& listener);
    void addOnFrameEnd(const std::string& name, int frame, const platform::core::Callback<>& listener);
    /// Shows the entry: its player becomes the active one, its origin and its current frame's
    /// size become the image's.
    void switchTo(const std::shared_ptr<AnimationEntry>& entry);
    /// The image's region becomes the active player's (every player's frame-change listener).
    void updateDisplay();

    /// Advances the active animation by the engine's frame time.
    void update() override;
    /// Carries out a deferred play, then draws as an ExtImage.
    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;

    /// The two optional names as values for access by name: the text, or null when unset.
    platform::core::Value get_activeAnimName() const;
    platform::core::Value get_defferedAnim() const;

    std::shared_ptr<platform::core::TextKeyMap> collections = std::make_shared<platform::core::TextKeyMap>();
    std::shared_ptr<Collection> activeColl;
    std::shared_ptr<AnimationEntry> activeAnim;
    std::optional<std::string> activeAnimName;
    std::shared_ptr<AnimationPlayer> activePlayer;
    std::optional<std::string> defferedAnim;
    bool defferedReset = false;

private:
    /// The collection of that name, or null.
    std::shared_ptr<Collection> collectionNamed(const std::string& name) const;
    /// Reads one file (and first the files it shares) into `staging`; `chain` holds the
    /// normalised paths of the files being read, outermost first.
    void readFile(const std::string& path, Collection& staging, std::vector<std::string>& chain);
    std::shared_ptr<AnimationEntry> makeEntry(const std::string& path, const std::string& name,
                                              const platform::core::Value& animation);
    /// The entries of that animation in every collection, after checking that each has `frame`.
    std::vector<std::shared_ptr<AnimationEntry>> entriesWithFrame(const std::string& name, int frame) const;

    /// Every player this graphic listens to, so the listener can be taken off when it goes.
    std::vector<std::weak_ptr<AnimationPlayer>> listened_;
};

}  // namespace render
