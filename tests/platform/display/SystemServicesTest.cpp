/*
 * Checks SystemServices, which holds process-wide state: the command line, the program path and
 * its folder, an exit handler that exit() calls, and a count of memory in use. A LocalStore is
 * also checked to start with an empty object under the name and path it was given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/LocalStore.hpp"
#include "platform/display/SystemServices.hpp"

using namespace platform::display;

TEST(SystemServices, ArgumentsLeaveTheProgramPathOut) {
    const char* argv[] = {"/opt/game/pellmoor", "-log", "", "-windowed"};
    SystemServices::setCommandLine(4, argv);
    // argv[0] is dropped, and an empty argument is kept as it stands.
    EXPECT_EQ(SystemServices::arguments(), (std::vector<std::string>{"-log", "", "-windowed"}));
    // With argc 1 only the program path is present, so no arguments remain.
    SystemServices::setCommandLine(1, argv);
    EXPECT_TRUE(SystemServices::arguments().empty());
}

TEST(SystemServices, ApplicationDirectoryHoldsTheProgram) {
    const std::string program = SystemServices::programPath();
    const std::string folder = SystemServices::applicationDirectory();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    // The folder is the program path up to its last slash, so no slash follows it.
    EXPECT_EQ(program.substr(0, folder.size() + 1), folder + "/");
    EXPECT_EQ(program.find('/', folder.size() + 1), std::string::npos);
    // The program is the test binary itself.
    EXPECT_NE(program.find("tests_platform_display"), std::string::npos);
}

TEST(SystemServices, ExitGoesThroughTheHandler) {
    int code = -1;
    // With a handler set, exit calls it instead of ending the process.
    SystemServices::setExitHandler([&](int c) { code = c; });
    SystemServices::exit(3);
    // The handler captures the local code by reference, so it is cleared before the test returns.
    SystemServices::setExitHandler(nullptr);
    EXPECT_EQ(code, 3);
}

TEST(SystemServices, MemoryInUseFollowsAllocations) {
    const std::size_t before = SystemServices::memoryInUse();
    auto block = std::make_unique<std::vector<char>>(32 * 1024 * 1024, 'x');
    const std::size_t during = SystemServices::memoryInUse();
    // The 32 MiB block must be counted, so memoryInUse grows by at least its size.
    EXPECT_GE(during, before + 32 * 1024 * 1024);
    block.reset();
    EXPECT_LT(SystemServices::memoryInUse(), during);
}

TEST(LocalStore, StartsWithAnEmptyDataObject) {
    // The name and path are passed through unchanged, as name() and localPath() show.
    LocalStore store("qT51mWe7R-k4", "/");
    ASSERT_TRUE(store.data.isObject());
    EXPECT_EQ(store.data.size(), 0u);
    EXPECT_EQ(store.name(), "qT51mWe7R-k4");
    EXPECT_EQ(store.localPath(), "/");
}
