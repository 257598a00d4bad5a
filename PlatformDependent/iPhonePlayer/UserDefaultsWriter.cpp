// The user defaults' writer thread and the file write it shares with explicit synchronisation.
#include "PlatformDependent/iPhonePlayer/UserDefaultsWriter.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::string& folder)
{
    if (folder.empty() || IsDirectoryCreated(folder))
        return true;
    if (!CreateFolders(FolderOf(folder)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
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
    if (!CreateFolders(FolderOf(m_FilePath)))
    {
        WarningString("The user defaults folder could not be created: " + FolderOf(m_FilePath));
        return false;
    }
    // On disk before it replaces the old file: a crash after the rename must not leave an
    // empty or partial file in its place.
    if (!WriteBytesToFile(snapshot.contents.data(), static_cast<int64_t>(snapshot.contents.size()), m_FilePath,
                          kWriteFlushedToDisk))
    {
        WarningString("The user defaults could not be written to " + m_FilePath);
        return false;
    }
    return true;
}
