#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/FileAccess.hpp"

namespace fs = std::filesystem;
using platform::core::FileAccess;
using platform::core::Value;
using utils::CustomSharedObject;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes withPrefix(std::int32_t length, const std::string& text) {
    Bytes bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(length) >> shift) & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes file(const std::string& text) { return withPrefix(static_cast<std::int32_t>(text.size()), text); }

class CustomSharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("pm_store_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string main() const { return (folder / "data.sav").string(); }
    std::string backup() const { return (folder / "data.sav.bak").string(); }
    std::shared_ptr<CustomSharedObject> open() const { return CustomSharedObject::getLocal("data", "/", false, folder.string()); }
    /// The store's "level", or nothing when the store opened empty.
    std::optional<int> level() const {
        const auto store = open();
        if (store->data.size() == 0) return std::nullopt;
        return store->data.get("level").asInt();
    }

    fs::path folder;
};

TEST_F(CustomSharedObjectTest, OpeningChoosesTheGoodFile) {
    struct Case {
        const char* name;
        std::optional<Bytes> mainFile;
        std::optional<Bytes> backupFile;
        std::optional<int> level;
    };
    const Bytes good1 = file("oy5:leveli1g");
    const Bytes good2 = file("oy5:leveli2g");
    const std::vector<Case> cases = {
        {"valid main", good1, good2, 1},
        {"valid main, no backup", good1, std::nullopt, 1},
        {"nothing on disk", std::nullopt, std::nullopt, std::nullopt},
        {"main missing, good backup", std::nullopt, good2, 2},
        {"main shorter than 4 bytes, good backup", Bytes{1, 0, 0}, good2, 2},
        {"main shorter than 4 bytes, no backup", Bytes{1, 0, 0}, std::nullopt, std::nullopt},
        {"prefix one too large, good backup", withPrefix(13, "oy5:leveli1g"), good2, 2},
        {"prefix wrong, no backup", withPrefix(13, "oy5:leveli1g"), std::nullopt, std::nullopt},
        {"both prefixes wrong: backup remainder read", withPrefix(99, "oy5:leveli1g"), withPrefix(3, "oy5:leveli2g"), 2},
        {"good prefix, unreadable text, good backup", file("oy5:leveli1"), good2, 2},
        {"good prefix, unreadable text, no backup", file("oy5:leveli1"), std::nullopt, std::nullopt},
        {"text that is no object", file("i7"), std::nullopt, std::nullopt},
        {"prefix 0 and size 4", withPrefix(0, ""), good2, std::nullopt},
        {"both unreadable", file("xx"), file("yy"), std::nullopt},
    };
    for (const auto& c : cases) {
        fs::remove(main());
        fs::remove(backup());
        if (c.mainFile) FileAccess::writeBytes(main(), *c.mainFile);
        if (c.backupFile) FileAccess::writeBytes(backup(), *c.backupFile);
        EXPECT_EQ(level(), c.level) << c.name;
        EXPECT_TRUE(open()->data.isObject()) << c.name;
    }
}

TEST_F(CustomSharedObjectTest, FlushWritesBothFilesAlike) {
    const auto store = open();
    store->data.set("a", 1);
    EXPECT_EQ(store->flush(), 0);
    const Bytes expected = {8, 0, 0, 0, 'o', 'y', '1', ':', 'a', 'i', '1', 'g'};
    EXPECT_EQ(FileAccess::readBytes(main()), expected);
    EXPECT_EQ(FileAccess::readBytes(backup()), expected);
    EXPECT_EQ(store->getData(), expected);
    EXPECT_FALSE(fs::exists(main() + ".tmp"));
    EXPECT_EQ(open()->data.get("a").asInt(), 1);
}

TEST_F(CustomSharedObjectTest, AnEmptyStoreWritesNothing) {
    const auto store = CustomSharedObject::getLocal("data", "/sub", false, folder.string());
    EXPECT_EQ(store->flush(), 0);
    EXPECT_TRUE(store->getData().empty());
    EXPECT_FALSE(fs::exists(folder / "sub"));
}

TEST_F(CustomSharedObjectTest, FlushMakesTheFolderOfTheLocalPath) {
    const auto store = CustomSharedObject::getLocal("slot", "a/b", false, folder.string());
    store->data.set("x", "y");
    EXPECT_EQ(store->flush(), 0);
    EXPECT_TRUE(fs::exists(folder / "a" / "b" / "slot.sav"));
    EXPECT_TRUE(fs::exists(folder / "a" / "b" / "slot.sav.bak"));
    EXPECT_EQ(CustomSharedObject::getLocal("slot", "a/b", false, folder.string())->data.get("x").asText(), "y");
}

TEST_F(CustomSharedObjectTest, AFailedFlushLeavesAGoodFile) {
    const Bytes old = file("oy5:leveli1g");
    struct Case {
        const char* name;
        std::string blocked;  // a folder where the temporary file would go
        std::optional<int> mainLevel;
        std::optional<int> backupLevel;
    };
    const std::vector<Case> cases = {
        {"main cannot be written: both keep the old save", main() + ".tmp", 1, 1},
        {"backup cannot be written: main has the new save", backup() + ".tmp", 5, 1},
    };
    for (const auto& c : cases) {
        FileAccess::writeBytes(main(), old);
        FileAccess::writeBytes(backup(), old);
        fs::create_directories(c.blocked);
        const auto store = open();
        store->data.set("level", 5);
        EXPECT_EQ(store->flush(), 1) << c.name;
        fs::remove_all(c.blocked);

        const auto levelOf = [&](const std::string& path) -> std::optional<int> {
            fs::copy_file(path, (folder / "probe.sav").string(), fs::copy_options::overwrite_existing);
            const auto probe = CustomSharedObject::getLocal("probe", "/", false, folder.string());
            fs::remove(folder / "probe.sav");
            if (probe->data.size() == 0) return std::nullopt;
            return probe->data.get("level").asInt();
        };
        EXPECT_EQ(levelOf(main()), c.mainLevel) << c.name;
        EXPECT_EQ(levelOf(backup()), c.backupLevel) << c.name;
        EXPECT_EQ(level(), c.mainLevel) << c.name;
    }
}

TEST_F(CustomSharedObjectTest, AFolderThatCannotBeMadeFailsTheFlush) {
    FileAccess::writeText((folder / "file").string(), "x");
    const auto store = CustomSharedObject::getLocal("data", "file/sub", false, folder.string());
    store->data.set("a", 1);
    EXPECT_EQ(store->flush(), 1);
    EXPECT_EQ(store->data.get("a").asInt(), 1);
}

}  // namespace
