/*
 * Exposes Progress's statics and its save and load to scripts, and writes and reads the progress
 * block. save writes the parts in block order and leaves the inventory and diary parts to their
 * own classes. load reads every part into locals and only then assigns them, so a failure while
 * reading leaves every part of the progress unchanged.
 */
#include "game/Progress.hpp"

#include "game/Util.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(Progress, "Progress", platform::core::Object) {
    using platform::core::Arguments;
    using platform::core::Value;
    c.staticField("hasJump", [] { return Value(Progress::hasJump); },
                  [](const Value& v) { Progress::hasJump = v.toBool(); });
    c.staticField("artefacts", [] {
        // The map itself, kept for the whole run.
        return Value(std::shared_ptr<platform::core::Object>(std::shared_ptr<platform::core::Object>(), &Progress::artefacts));
    });
    c.staticField("inventory", [] { return Value(Progress::inventory); });
    c.staticList("memo", &Progress::memo);
    // Both script methods use this check; a first argument that is not a buffer raises an Error
    // naming the method, for example "Progress.load needs a byte buffer".
    const auto bytesOf = [](const Arguments& a, const char* operation) -> platform::core::ByteBuffer& {
        if (!a[0].isBytes()) throw platform::core::Error(std::string("Progress.") + operation + " needs a byte buffer");
        return *a[0].asBytes();
    };
    c.staticMethod("save", [bytesOf](const Arguments& a) {
        Progress::save(bytesOf(a, "save"));
        return Value();
    });
    c.staticMethod("load", [bytesOf](const Arguments& a) {
        Progress::load(bytesOf(a, "load"));
        return Value();
    });
}

void Progress::save(platform::core::ByteBuffer& bytes) {
    bytes.writeInt(hasJump ? 1 : 0);
    bytes.writeInt(static_cast<std::int32_t>(artefacts.size()));
    for (const auto& [name, record] : artefacts.entries()) {
        Util::writeAlignedUTF(bytes, name);
        const auto info = record.as<scenes::ArtefactInfo>();
        // A record that is not an ArtefactInfo is written as not obtained, which keeps one Int32
        // per name.
        bytes.writeInt(info && info->obtained ? 1 : 0);
    }
    Util::writeStringArray(bytes, memo);
    // Without an inventory, a fresh empty manager writes its block, so load still finds an
    // inventory block at this place.
    if (inventory)
        inventory->save(bytes);
    else
        utils::InventoryManager().save(bytes);
    scenes::DiaryMenu::save(bytes);
}

void Progress::load(platform::core::ByteBuffer& bytes) {
    const std::size_t start = bytes.position();
    bool jump = false;
    std::vector<std::pair<std::string, bool>> obtained;
    std::vector<std::string> savedMemo;
    try {
        jump = bytes.readInt() == 1;
        const std::int32_t artefactCount = bytes.readInt();
        for (std::int32_t i = 0; i < artefactCount; ++i) {
            std::string name = Util::readAlignedUTF(bytes);
            const bool on = bytes.readInt() == 1;
            obtained.emplace_back(std::move(name), on);
        }
        Util::readStringArray(bytes, savedMemo);
    } catch (const platform::core::EOFError& e) {
        throw platform::core::EOFError("The progress block at position " + std::to_string(start) +
                                       " ends early: " + e.what());
    }
    const utils::InventoryManager::Block items = utils::InventoryManager::readBlock(bytes);
    const scenes::DiaryMenu::State diary = scenes::DiaryMenu::readState(bytes);

    // Everything was read: apply it.
    hasJump = jump;
    for (const auto& [name, on] : obtained)
        if (const auto info = artefacts.get(name).as<scenes::ArtefactInfo>()) info->obtained = on;
    memo = std::move(savedMemo);
    // Without an inventory, the block was still read above, which keeps the position right for the
    // diary; here it is dropped.
    if (inventory) inventory->apply(items);
    scenes::DiaryMenu::applyState(diary);
}
