/*
 * Checks helpers that join, split and compare path names purely by the strings they return. Most
 * tests run a table of cases through the helpers and name the failing input in the message. The
 * cases dwell on the edges: empty parts, slashes at either end, dots in folder names and prefixes
 * that stop in the middle of a name.
 */
#include "Runtime/Serialize/PathNameUtility.h"

#include <gtest/gtest.h>

TEST(PathNameUtility, AppendPathNameKeepsExactlyOneSlashAtTheSeam)
{
    // An empty part brings no slash along, so joining "" and "Managed" does not turn a relative
    // path into an absolute one.
    const struct
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"Data", "Managed", "Data/Managed"},
        {"Data/", "Managed", "Data/Managed"},
        {"Data", "/Managed", "Data/Managed"},
        {"Data/", "/Managed", "Data/Managed"},
        {"", "Managed", "Managed"},
        {"Data", "", "Data"},
        {"", "", ""},
        {"/", "/", "/"},
        {"/root", "a/b", "/root/a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.joined) << '"' << c.a << "\" + \"" << c.b << '"';
}

TEST(PathNameUtility, SplittingAndExtensions)
{
    // An extension starts at the last dot of the last component: "file.tar.gz" loses just ".gz",
    // and the dot in "a.b/c" belongs to a folder. A trailing slash means an empty last component,
    // so the parent of "dir/" is "dir". The parent of "/abs" is empty, without the root slash.
    const struct
    {
        const char* path;
        const char* withoutExtension;
        const char* last;
        const char* parent;
    } cases[] = {
        {"a/b/c.txt", "a/b/c", "c.txt", "a/b"},
        {"a.b/c", "a.b/c", "c", "a.b"},
        {"file.tar.gz", "file.tar", "file.tar.gz", ""},
        {"noext", "noext", "noext", ""},
        {"dir/", "dir/", "", "dir"},
        {"/abs", "/abs", "abs", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DeletePathNameExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetLastPathNameComponent(c.path), c.last) << c.path;
        EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.parent) << c.path;
    }
}

TEST(PathNameUtility, FindSeparatedPathComponentsDropsEmptyPieces)
{
    using Components = std::vector<std::string>;
    EXPECT_EQ(FindSeparatedPathComponents("//a//b/c//", '/'), (Components{"a", "b", "c"}));
    EXPECT_EQ(FindSeparatedPathComponents("a", '/'), (Components{"a"}));
    // Nothing but separators gives an empty list, not a list of empty strings.
    EXPECT_EQ(FindSeparatedPathComponents("///", '/'), Components{});
    EXPECT_EQ(FindSeparatedPathComponents("", '/'), Components{});
    EXPECT_EQ(FindSeparatedPathComponents("x.y..z", '.'), (Components{"x", "y", "z"}));
}

TEST(PathNameUtility, ConvertSeparatorsToSlash)
{
    std::string path = "C:\\Data\\level0";
    // The string is changed in place.
    ConvertSeparatorsToSlash(path);
    EXPECT_EQ(path, "C:/Data/level0");
}

TEST(PathNameUtility, StartsWithPathMatchesWholeComponentsIgnoringCase)
{
    // A match has to end at a slash or at the end of the path, so "path/text" is not a folder of
    // "path/texture". The empty folder contains any path, the empty one included.
    const struct
    {
        const char* path;
        const char* folder;
        bool starts;
    } cases[] = {
        {"Assets/Textures/a.png", "assets", true},
        {"Assets/Textures/a.png", "Assets/Textures", true},
        {"Assets", "ASSETS", true},
        {"path/texture", "path/text", false},
        {"assetsX/a", "assets", false},
        {"anything", "", true},
        {"", "", true},
        {"ab", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWithPath(c.path, c.folder), c.starts) << c.path << " in " << c.folder;
}
