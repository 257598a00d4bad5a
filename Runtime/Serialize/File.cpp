// File access through stdio with a cached position; failures are logged and returned.
#include "Runtime/Serialize/File.h"

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Wraps a stdio handle in positioned reads and writes. These go through SeekFor, which moves the
// handle only when the position or the direction changes, and the transfer then advances
// m_Position by the bytes moved. A failed seek or transfer sets m_Position to -1, which matches no
// valid position, so the next positioned call seeks again.
const char* ModeString(File::Mode mode)
{
    switch (mode)
    {
    case File::kReadPermission:
        return "rb";
    case File::kWritePermission:
        return "wb";
    case File::kReadWritePermission:
        return "r+b";
    case File::kAppendPermission:
        return "ab";
    }
    return nullptr;
}
} // namespace

File::~File()
{
    if (m_File != nullptr)
        Close();
}

bool File::Open(const std::string& path, Mode mode)
{
    if (m_File != nullptr)
        Close();
    m_Path = MakeAbsolutePath(path);
    m_Position = 0;
    m_LastDirection = Direction::kNone;
    const char* modeString = ModeString(mode);
    // A mode outside the enum has no string; m_File then stays null and takes the same failure
    // path as a refused fopen.
    if (modeString != nullptr)
        m_File = std::fopen(m_Path.c_str(), modeString);
    if (m_File == nullptr)
    {
        ErrorString("Failed to open file at path: " + m_Path);
        m_Path.clear();
        m_Position = -1;
        return false;
    }
    // Appended bytes go to the end of the file, so the position starts there: 100 for a file of
    // 100 bytes.
    if (mode == kAppendPermission)
    {
        if (fseeko(m_File, 0, SEEK_END) == 0)
            m_Position = ftello(m_File);
        else
            m_Position = -1;
    }
    return true;
}

bool File::Close()
{
    bool closed = true;
    if (m_File != nullptr && std::fclose(m_File) != 0)
    {
        ErrorString("Closing file " + m_Path);
        closed = false;
    }
    // fclose gives up the handle even when it fails, so the pointer is cleared either way; using
    // it again would be undefined.
    m_File = nullptr;
    m_Path.clear();
    m_Position = -1;
    m_LastDirection = Direction::kNone;
    return closed;
}

bool File::FlushToDisk()
{
    if (m_File == nullptr)
        return false;
    // fsync covers only what the system already has, so stdio's buffer must be flushed first.
    if (std::fflush(m_File) != 0 || fsync(fileno(m_File)) != 0)
    {
        ErrorString("Flushing file " + m_Path + " to disk failed: " + std::strerror(errno));
        return false;
    }
    return true;
}

bool File::SeekFor(int64_t position, Direction direction)
{
    const bool switching = m_LastDirection != Direction::kNone && m_LastDirection != direction;
    m_LastDirection = direction;
    // After a read that ended at 4096, another read at 4096 skips the seek, but a write at 4096
    // does not.
    if (position == m_Position && !switching)
        return true;
    if (position >= 0 && fseeko(m_File, static_cast<off_t>(position), SEEK_SET) == 0)
    {
        m_Position = position;
        return true;
    }
    m_Position = -1;
    return false;
}

int64_t File::Read(int64_t position, void* buffer, int64_t length)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekFor(position, Direction::kRead))
    {
        ErrorString("Seeking in file " + m_Path);
        return 0;
    }
    if (length <= 0)
        return 0;
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(length), m_File);
    // A short count alone means the end of the file: 100 bytes asked for at 70 of a 100-byte file
    // give 30. Only the error flag makes it a failure, and it is cleared so that a later short
    // read is not mistaken for one.
    if (count < static_cast<size_t>(length) && std::ferror(m_File))
    {
        std::clearerr(m_File);
        m_Position = -1;
        ErrorString("Reading from file " + m_Path);
        return 0;
    }
    m_Position += static_cast<int64_t>(count);
    return static_cast<int64_t>(count);
}

bool File::Write(int64_t position, const void* data, int64_t length)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekFor(position, Direction::kWrite))
    {
        ErrorString("Seeking in file " + m_Path);
        return false;
    }
    // SeekFor has set the direction to writing, so the other Write does not seek a second time.
    return Write(data, length);
}

bool File::Write(const void* data, int64_t length)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // A write that follows a read needs a seek in between, or stdio's behaviour is undefined;
    // seeking by 0 from the current place keeps the handle where it is.
    if (m_LastDirection == Direction::kRead && fseeko(m_File, 0, SEEK_CUR) != 0)
    {
        m_Position = -1;
        ErrorString("Seeking in file " + m_Path);
        return false;
    }
    m_LastDirection = Direction::kWrite;
    if (length <= 0)
        return true;
    const size_t count = std::fwrite(data, 1, static_cast<size_t>(length), m_File);
    if (count < static_cast<size_t>(length))
    {
        std::clearerr(m_File);
        m_Position = -1;
        ErrorString("Writing to file " + m_Path);
        return false;
    }
    // An unknown position stays unknown; adding 10 to -1 would give 9, which looks valid.
    if (m_Position >= 0)
        m_Position += length;
    return true;
}

bool LockFile(File& file, FileLockMode mode, bool wait)
{
    if (file.m_File == nullptr)
        return false;
    int operation = mode == kFileUnlock ? LOCK_UN : LOCK_EX;
    if (!wait)
        operation |= LOCK_NB;
    // flock ties the lock to the open file, so closing the file also gives the lock up.
    return flock(fileno(file.m_File), operation) == 0;
}
