// Writes the user defaults to their file: at once when asked, and by itself a short delay after
// a change, on a thread of its own, so a change reaches the disk without anyone asking and
// without holding up the caller. The changes of one delay go out in one write; every write is a
// temporary file flushed to disk and renamed over the old one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The store's contents as the file holds them, with the number of changes they include.
struct UserDefaultsSnapshot
{
    std::string contents;
    uint64_t generation = 0;
};

class UserDefaultsWriter
{
public:
    // The snapshot is taken on the writer's thread when the delay is over, so it must lock what
    // it reads.
    UserDefaultsWriter(std::string filePath, double delaySeconds, std::function<UserDefaultsSnapshot()> snapshot);
    // Writes a change still waiting for its delay, then stops the thread.
    ~UserDefaultsWriter();
    UserDefaultsWriter(const UserDefaultsWriter&) = delete;
    UserDefaultsWriter& operator=(const UserDefaultsWriter&) = delete;

    // A change was made: it is written once the delay has passed (a write already waiting
    // takes it along).
    void NoteChange();
    // Writes the snapshot now on the calling thread; a snapshot older than one already written
    // is not written again. False when the file cannot be written.
    bool Write(const UserDefaultsSnapshot& snapshot);
    // The writes that reached the file so far.
    int GetWriteCount() const;

private:
    void Run();
    // The write of a change noted earlier: nothing when a write since has taken it along.
    void WriteNoted();
    // A failure is logged with the system's reason when it differs from the last one; the
    // first write that succeeds after one says so.
    bool WriteFile(const UserDefaultsSnapshot& snapshot);
    bool ReportFailure(const std::string& message, const std::string& reason);

    std::string m_FilePath;
    double m_DelaySeconds;
    std::function<UserDefaultsSnapshot()> m_Snapshot;

    // Guards the flags; the write mutex keeps writes in order of their snapshots.
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_ChangePending = false;
    bool m_Stopping = false;
    mutable std::mutex m_WriteMutex;
    uint64_t m_WrittenGeneration = 0;
    int m_WriteCount = 0;
    // The last failure as logged; empty after a success. Guarded by the write mutex.
    std::string m_LastFailure;
    std::thread m_Thread;
};
