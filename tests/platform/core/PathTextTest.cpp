/*
 * Table checks for PathText: splitting a path into directory, file name, base name and extension,
 * normalising dots and separators, and joining two parts. Both slash kinds count as separators.
 * normalize and join write forward slashes, while the split functions keep the input's separators.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/PathText.hpp"

using platform::core::PathText;

namespace {

struct PartsCase {
    std::string path;
    std::string directory, fileName, baseName, extension;
};

// Only the last dot of the file name starts the extension, so "archive.tar.gz" gives gz, and dots
// in directory names are ignored. A trailing slash gives an empty file name, and a trailing dot
// gives an empty extension.
TEST(PathTextParts, SplitsDirectoryNameAndExtension) {
    const std::vector<PartsCase> cases = {
        {"assets/maps/room1.tmx", "assets/maps", "room1.tmx", "room1", "tmx"},
        {"assets\\sfx\\door.ogg", "assets\\sfx", "door.ogg", "door", "ogg"},
        {"a/b.c/archive.tar.gz", "a/b.c", "archive.tar.gz", "archive.tar", "gz"},
        {"a/b.c/README", "a/b.c", "README", "README", ""},
        {"manifest", "", "manifest", "manifest", ""},
        {"/program", "/", "program", "program", ""},
        {"logs/", "logs", "", "", ""},
        {"name.", "", "name.", "name", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathText::directory(c.path), c.directory) << c.path;
        EXPECT_EQ(PathText::fileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(PathText::baseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(PathText::extension(c.path), c.extension) << c.path;
    }
}

TEST(PathTextNormalize, ResolvesDotsAndSeparators) {
    // A ".." cancels the name before it. At the start of a relative path it is kept, but above a
    // root it is dropped, so "/a/../../x" gives "/x". An empty result becomes ".".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/./b/../c", "a/c"},
        {"a\\b\\..\\c.png", "a/c.png"},
        {"a//b///c/", "a/b/c"},
        {"./a", "a"},
        {"a/..", "."},
        {".", "."},
        {"", "."},
        {"../x", "../x"},
        {"a/../../x", "../x"},
        {"../../x/..", "../.."},
        {"/a/../../x", "/x"},
        {"/..", "/"},
        {"/", "/"},
        {"\\\\server\\share", "/server/share"},
        {"C:\\Games\\..\\data", "C:/data"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(PathText::normalize(path), expected) << path;
}

TEST(PathTextJoin, PutsExactlyOneSeparatorBetween) {
    // Separators at the end of base and the start of child merge into one, and an empty side
    // leaves the other unchanged.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"logs", "a.log", "logs/a.log"},
        {"logs/", "a.log", "logs/a.log"},
        {"logs", "/a.log", "logs/a.log"},
        {"a\\", "b", "a/b"},
        {"/", "x", "/x"},
        {"", "x", "x"},
        {"x", "", "x"},
    };
    for (const auto& [base, child, expected] : cases)
        EXPECT_EQ(PathText::join(base, child), expected) << base << " + " << child;
}

}  // namespace
