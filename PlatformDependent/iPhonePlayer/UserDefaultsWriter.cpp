// The user defaults' writer thread and the file write it shares with explicit synchronisation.
#include "PlatformDependent/iPhonePlayer/UserDefaultsWriter.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates the folder and its parents; true when it exists afterwards, else the system's
// reason in reason.
bool CreateFolders(const std::string& folder, std::string& reason)
{
    if (folder.empty() || IsDirectoryCreated(folder))
        return true;
    if (!CreateFolders(FolderOf(folder), reason))
        return false;
    if (mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectoryCreated(folder)))
        return true;
    reason = std::strerror(errno == EEXIST ? ENOTDIR : errno);
    return false;
}
} // namespace

UserDefaultsWriter::UserDefaultsWriter(std::string filePath, double delaySeconds,
                                       std::function<UserDefaultsSnapshot()> snapshot)
    : m_FilePath(std::move(filePath)), m_DelaySeconds(delaySeconds), m_Snapshot(std::move(snapshot))
{
}

UserDefaultsWriter::~UserDefaultsWriter()
{
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        pending = m_ChangePending;
        m_ChangePending = false;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    // Nothing is lost when the store goes away before the delay is over.
    if (pending)
        WriteNoted();
}

void UserDefaultsWriter::WriteNoted()
{
    const UserDefaultsSnapshot snapshot = m_Snapshot();
    {
        std::lock_guard<std::mutex> lock(m_WriteMutex);
        if (m_WriteCount > 0 && snapshot.generation <= m_WrittenGeneration)
            return;
    }
    Write(snapshot);
}

void UserDefaultsWriter::NoteChange()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_ChangePending || m_Stopping)
            return;
        m_ChangePending = true;
        if (!m_Thread.joinable())
            m_Thread = std::thread(&UserDefaultsWriter::Run, this);
    }
    m_Wake.notify_all();
}

void UserDefaultsWriter::Run()
{
    const auto delay = std::chrono::duration<double>(m_DelaySeconds);
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_ChangePending || m_Stopping; });
        if (m_Stopping)
            return;
        // Later changes of the delay ride along with this one.
        if (m_Wake.wait_for(lock, delay, [this] { return m_Stopping; }))
            return;
        m_ChangePending = false;
        lock.unlock();
        WriteNoted();
        lock.lock();
    }
}

bool UserDefaultsWriter::Write(const UserDefaultsSnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    if (m_WriteCount > 0 && snapshot.generation < m_WrittenGeneration)
        return true;
    if (!WriteFile(snapshot))
        return false;
    m_WrittenGeneration = snapshot.generation;
    ++m_WriteCount;
    return true;
}

int UserDefaultsWriter::GetWriteCount() const
{
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    return m_WriteCount;
}

bool UserDefaultsWriter::WriteFile(const UserDefaultsSnapshot& snapshot)
{
    const std::string folder = FolderOf(m_FilePath);
    std::string reason;
    if (!CreateFolders(folder, reason))
        return ReportFailure("The user defaults folder could not be created: " + folder, reason);
    // A folder that takes no files is found out before the write, which would log its own
    // failure at every try.
    if (!folder.empty() && access(folder.c_str(), W_OK | X_OK) != 0)
        return ReportFailure("The user defaults could not be written to " + m_FilePath, std::strerror(errno));
    // On disk before it replaces the old file: a crash after the rename must not leave an
    // empty or partial file in its place.
    errno = 0;
    if (!WriteBytesToFile(snapshot.contents.data(), static_cast<int64_t>(snapshot.contents.size()), m_FilePath,
                          kWriteFlushedToDisk))
        return ReportFailure("The user defaults could not be written to " + m_FilePath,
                             errno != 0 ? std::strerror(errno) : "the write failed");
    if (!m_LastFailure.empty())
    {
        LogString("The user defaults were written to " + m_FilePath + " again");
        m_LastFailure.clear();
    }
    return true;
}

bool UserDefaultsWriter::ReportFailure(const std::string& message, const std::string& reason)
{
    // Writes are tried again at every change; the same failure is told once.
    const std::string line = message + ": " + reason;
    if (line != m_LastFailure)
        WarningString(line);
    m_LastFailure = line;
    return false;
}
