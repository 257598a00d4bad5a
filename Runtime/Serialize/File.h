// A file on disk with positioned reads and writes. The file keeps its position so that
// sequential block reads need no seeks; -1 means the position is unknown after a failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum FileLockMode
{
    kFileLockExclusive = 0,
    kFileUnlock = 1,
};

class File
{
public:
    enum Mode
    {
        kReadPermission = 0,      // "rb"
        kWritePermission = 1,     // "wb", truncating
        kReadWritePermission = 2, // "r+b"
        kAppendPermission = 3,    // "ab"
    };

    File() = default;
    // An open file is closed here so its buffered bytes reach the disk and the handle is not lost.
    ~File();
    // Pools and caches keep pointers to files, so a file stays where it was made.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The path is made absolute against the data folder first.
    bool Open(const std::string& path, Mode mode);
    // False only when the system could not complete the close (buffered bytes may be lost).
    bool Close();
    // Bytes read; a short read at the end of the file is not an error.
    int64_t Read(int64_t position, void* buffer, int64_t length);
    bool Write(int64_t position, const void* data, int64_t length);
    // Writes at the current position of the handle.
    bool Write(const void* data, int64_t length);
    // Hands the buffered bytes to the system and waits until they are on the disk.
    bool FlushToDisk();

    bool IsOpen() const { return m_File != nullptr; }
    const std::string& GetPath() const { return m_Path; }

private:
    enum class Direction
    {
        kNone,
        kRead,
        kWrite,
    };

    // Moves the handle to position unless it is there already; switching between reading
    // and writing always seeks, as stdio requires for files open for update.
    bool SeekFor(int64_t position, Direction direction);

    friend bool LockFile(File& file, FileLockMode mode, bool wait);

    FILE* m_File = nullptr;
    int64_t m_Position = -1;
    Direction m_LastDirection = Direction::kNone;
    std::string m_Path;
};

// An advisory lock on the whole file (flock); without wait the request
// does not block and fails when another holder has the lock.
bool LockFile(File& file, FileLockMode mode, bool wait);
