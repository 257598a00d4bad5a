/*
 * Checks File against real files in a scratch folder: failed opens, short reads, reads mixed with
 * writes, appending and locking. Results are checked through return values, the recorded log, or
 * the file's content read back after the handle is gone.
 */
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

TEST(File, OpenFailureIsReported)
{
    TemporaryFolder folder;
    TestLogRecorder log;
    File file;
    EXPECT_FALSE(file.Open(folder / "missing", File::kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    // Exactly one message is expected for each failure, so a second report of the same error fails
    // the test too.
    EXPECT_EQ(log.CountContaining("Failed to open file at path: " + (folder / "missing")), 1u);

    char byte;
    EXPECT_EQ(file.Read(0, &byte, 1), 0);
    EXPECT_FALSE(file.Write(0, &byte, 1));
    EXPECT_EQ(log.CountContaining("Reading failed because the file was not opened"), 1u);
    EXPECT_EQ(log.CountContaining("Writing failed because the file was not opened"), 1u);
}

TEST(File, ReadPastTheEndReturnsTheBytesThatExist)
{
    TemporaryFolder folder;
    WriteTestFile(folder / "data", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(folder / "data", File::kReadPermission));
    char buffer[16] = {};
    // Ten bytes exist, so a read of 8 from offset 6 gets 4 and counts as a short read, not a
    // failure.
    EXPECT_EQ(file.Read(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Positioned reads seek again wherever they start.
    EXPECT_EQ(file.Read(2, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.Read(5, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    EXPECT_TRUE(file.Close());
}

// Reading and writing in turn on a file open for both needs a seek in between, even where the
// cached position says the handle is already in place.
TEST(File, ReadThenWriteOnTheSameHandleLandsInPlace)
{
    TemporaryFolder folder;
    WriteTestFile(folder / "data", "abcdefgh");
    File file;
    ASSERT_TRUE(file.Open(folder / "data", File::kReadWritePermission));
    char buffer[4];
    ASSERT_EQ(file.Read(0, buffer, 2), 2);
    // The read ended at 2, exactly where this write begins, so comparing positions alone would
    // leave out the needed seek.
    EXPECT_TRUE(file.Write(2, "XY", 2));
    ASSERT_EQ(file.Read(4, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    // Has no offset of its own: it lands at 6, where the read of bytes 4 and 5 ended.
    EXPECT_TRUE(file.Write("Z", 1));
    // The unpositioned write moved the handle on; reading back where it wrote must seek.
    ASSERT_EQ(file.Read(6, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "Zh");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadTestFile(folder / "data"), "abXYefZh");
}

TEST(File, AppendStartsAtTheEndAndDestructionKeepsBufferedBytes)
{
    TemporaryFolder folder;
    WriteTestFile(folder / "log", "one ");
    {
        File file;
        ASSERT_TRUE(file.Open(folder / "log", File::kAppendPermission));
        // Offset 4 is the length of "one ", the end of the existing content. There is no Close
        // here, so the bytes must reach the file when the block ends and File is destroyed.
        EXPECT_TRUE(file.Write(4, "two", 3));
    }
    EXPECT_EQ(ReadTestFile(folder / "log"), "one two");
}

TEST(File, ExclusiveLockIsRefusedToAnotherHolderUntilReleased)
{
    TemporaryFolder folder;
    WriteTestFile(folder / "locked", "x");
    // Both handles belong to one process, so the lock has to be tied to the open file; a lock
    // owned by the process would not refuse the second handle.
    File holder;
    File other;
    ASSERT_TRUE(holder.Open(folder / "locked", File::kReadPermission));
    ASSERT_TRUE(other.Open(folder / "locked", File::kReadPermission));

    EXPECT_TRUE(LockFile(holder, kFileLockExclusive, false));
    EXPECT_FALSE(LockFile(other, kFileLockExclusive, false));
    EXPECT_TRUE(LockFile(holder, kFileUnlock, false));
    EXPECT_TRUE(LockFile(other, kFileLockExclusive, true));

    // A File that was never opened has nothing to lock, and the call must report that by returning
    // false.
    File closed;
    EXPECT_FALSE(LockFile(closed, kFileLockExclusive, false));
}
