/*
 * Checks the path, whole-file, listing, deletion and lock helpers on real files. Tests of relative
 * paths swap the global data folder through a scope object that puts it back, and the others pass
 * absolute paths into a scratch folder. Failure cases sit beside the successes, since several
 * helpers answer a missing path with a plain value such as 0 or false.
 */
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Restores the data folder path after a test that sets it.
class DataFolderPathScope
{
public:
    // The member is initialized before the body runs, so it holds the path from before the change.
    explicit DataFolderPathScope(const std::string& path) : m_Saved(GetDataFolderPath()) { SetDataFolderPath(path); }
    ~DataFolderPathScope() { SetDataFolderPath(m_Saved); }

private:
    std::string m_Saved;
};
} // namespace

TEST(FileUtilities, MakeAbsolutePathResolvesAgainstTheDataFolder)
{
    // The test creates no such folder; the expected results follow from the path strings alone.
    DataFolderPathScope scope("/app/Data");
    EXPECT_EQ(MakeAbsolutePath("mainData"), "/app/Data/mainData");
    EXPECT_EQ(MakeAbsolutePath("/etc/level0"), "/etc/level0");
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x/y"));
    EXPECT_FALSE(IsAbsoluteFilePath(""));
}

TEST(FileUtilities, RelativePathsReachFilesInTheDataFolder)
{
    TemporaryFolder folder;
    // Declared after the scratch folder and so destroyed before it: the data folder path is
    // restored while the scratch folder still exists.
    DataFolderPathScope scope(folder.Path());
    fs::create_directory(folder / "sub");
    WriteTestFile(folder / "mainData", "12345");

    EXPECT_TRUE(IsRegularFile("mainData"));
    EXPECT_FALSE(IsRegularFile("sub"));
    EXPECT_TRUE(IsDirectoryCreated("sub"));
    EXPECT_FALSE(IsDirectoryCreated("mainData"));
    EXPECT_FALSE(IsDirectoryCreated("missing"));
    EXPECT_EQ(GetFileLength("mainData"), 5);
    // A missing file gives the same length as an empty one, so a length of 0 does not show that
    // the file exists.
    EXPECT_EQ(GetFileLength("missing"), 0);
}

TEST(FileUtilities, WholeFilesAreReplacedThroughATemporaryFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "prefs";
    // The old text is longer on purpose. Writing 3 bytes over it without truncation would leave
    // "new and longer contents".
    WriteTestFile(path, "old and longer contents");
    ASSERT_TRUE(WriteBytesToFile("new", 3, path));
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(text, path));
    EXPECT_EQ(text, "new");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    TestLogRecorder log;
    // The missing parent folders are not created for the caller; the write fails.
    EXPECT_FALSE(WriteBytesToFile("x", 1, folder / "no/such/folder/file"));
    // Filled beforehand to show that a failed read empties the string instead of leaving old text
    // in it.
    text = "stale";
    EXPECT_FALSE(ReadStringFromFile(text, folder / "missing"));
    EXPECT_TRUE(text.empty());
}

TEST(FileUtilities, ListingSkipsHiddenBackupTemporaryAndCvsEntries)
{
    TemporaryFolder folder;
    // Each name tries one rule: a leading dot, a trailing tilde, and the temporary extension in
    // capitals. Plain "tmp" has no dot, so it is no extension and must be listed.
    for (const char* name : {"a.txt", ".hidden", "b~", "x.TMP", "tmp", ".tmp"})
        WriteTestFile(folder / name, "");
    fs::create_directory(folder / "CVS");
    std::set<std::string> paths;
    ASSERT_TRUE(GetFolderContentsAtPath(folder.Path(), paths));
    // Entries come back with the folder's path in front, not as bare names.
    EXPECT_EQ(paths, (std::set<std::string>{folder / "a.txt", folder / "tmp"}));

    EXPECT_FALSE(GetFolderContentsAtPath(folder / "missing", paths));
}

TEST(FileUtilities, DeletionRemovesTheTreeButNeverFollowsLinksOutOfIt)
{
    TemporaryFolder folder;
    // Lies beside the tree, not in it, so its files can be lost only if deletion goes through a
    // link.
    const std::string outside = folder / "outside";
    fs::create_directories(outside + "/inner");
    WriteTestFile(outside + "/keep.txt", "keep");
    WriteTestFile(outside + "/inner/keep.txt", "keep");

    const std::string tree = folder / "tree";
    fs::create_directories(tree + "/a/b");
    WriteTestFile(tree + "/file", "1");
    WriteTestFile(tree + "/a/b/.hidden", "2");
    // One link to a folder, one to a file and one to nothing. Each must be removed as an entry of
    // its own, and the dangling one must not stop the deletion.
    fs::create_directory_symlink(outside, tree + "/a/linkToFolder");
    fs::create_symlink(outside + "/keep.txt", tree + "/linkToFile");
    fs::create_symlink(folder / "nowhere", tree + "/dangling");

    EXPECT_TRUE(DeleteFileOrDirectory(tree));
    // symlink_status looks at the entry itself. A plain exists follows links, and would call a
    // leftover link absent if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadTestFile(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadTestFile(outside + "/inner/keep.txt"), "keep");

    // A link given as the path itself is removed; the folder it points to stays whole.
    fs::create_directory_symlink(outside, folder / "link");
    EXPECT_TRUE(DeleteFileOrDirectory(folder / "link"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link")));
    EXPECT_TRUE(fs::exists(outside + "/inner/keep.txt"));

    EXPECT_FALSE(DeleteFileOrDirectory(folder / "missing"));
}

TEST(FileUtilities, LockedFilesAndFoldersHoldingThem)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "cache/nested");
    const std::string file = folder / "cache/nested/data";
    WriteTestFile(file, "x");

    EXPECT_FALSE(IsFileOrFolderLocked(folder / "missing"));
    EXPECT_FALSE(IsFileOrFolderLocked(file));
    // Asking about the top folder covers the file two levels below it.
    EXPECT_FALSE(IsFileOrFolderLocked(folder / "cache"));

    File holder;
    ASSERT_TRUE(holder.Open(file, File::kReadPermission));
    ASSERT_TRUE(LockFile(holder, kFileLockExclusive, false));
    EXPECT_TRUE(IsFileOrFolderLocked(file));
    EXPECT_TRUE(IsFileOrFolderLocked(folder / "cache"));

    LockFile(holder, kFileUnlock, false);
    // The holder still has the file open here, so it is the lock that counts and not the open
    // handle.
    EXPECT_FALSE(IsFileOrFolderLocked(folder / "cache"));
}

TEST(FileUtilities, AFileThatCannotBeOpenedCountsAsLocked)
{
    // The superuser can open a file whatever its mode, so the case below cannot be set up for that
    // user.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    TemporaryFolder folder;
    const std::string file = folder / "private";
    WriteTestFile(file, "x");
    // Mode 0 takes away every permission. No lock is held on the file, so the answer has to come
    // from the failed open.
    chmod(file.c_str(), 0);
    TestLogRecorder log;
    EXPECT_TRUE(IsFileOrFolderLocked(file));
}

TEST(FileUtilities, ApplicationBundlePathIsTheExecutablesFolder)
{
    // On Linux /proc/self/exe is a link to the running program; canonical resolves it to the real
    // path, whose parent is the expected folder.
    EXPECT_EQ(GetApplicationBundlePath(), fs::canonical("/proc/self/exe").parent_path().string());
    EXPECT_TRUE(IsDirectoryCreated(GetApplicationBundlePath()));
}
