// A compressed web stream: the "VorixWeb" header, the thread that decompresses the
// downloaded chunks while the download goes on, and the once-a-frame hand-over of the files
// of completed level-table entries.
#pragma once

#include "Runtime/Misc/CompressedFileStream.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct VorixWebStreamChunk;

// The parsed header fields of a stream (big-endian in the file).
struct VorixWebHeader
{
    struct LevelEntry
    {
        uint32_t compressedEnd = 0;
        // The entry's files are complete once this many bytes are decompressed.
        uint32_t uncompressedEnd = 0;
    };

    uint32_t formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t firstSize = 0;
    // Offset of the LZMA data from the start of the file.
    uint32_t headerSize = 0;
    uint32_t levelsNeededToStart = 0;
    std::vector<LevelEntry> levels;
    uint32_t lastSize = 0;
    bool parsed = false;
};

enum VorixWebHeaderResult
{
    kVorixWebHeaderParsed = 0,
    kVorixWebHeaderIncomplete = 1,
    kVorixWebHeaderInvalid = 2,
};

// 0 parsed, 1 not enough bytes yet, 2 not a stream (signature, or more levels needed to
// start than the level table has).
int ParseVorixWebHeader(VorixWebHeader& header, const uint8_t* begin, const uint8_t* end);

class VorixWebStream
{
public:
    static constexpr size_t kChunkSize = 0x20000;
    static constexpr const char* kHeaderError = "Invalid Vorix Web File (Can't parse header).";
    static constexpr const char* kLengthError = "Bad file length.";

    // With a cache name (the download's URL) the files go into the download cache under
    // that name and version, else they stay in memory. Starts the decompression thread and
    // joins the list of open streams; the creator retains the stream.
    VorixWebStream(const char* cacheName, int version);
    VorixWebStream(const VorixWebStream&) = delete;
    VorixWebStream& operator=(const VorixWebStream&) = delete;

    // Main thread: appends downloaded bytes; last marks the end of the download.
    void FeedDownloadedData(const uint8_t* bytes, size_t count, bool last);
    void Retain();
    // The release that reaches zero stops the thread and frees the stream.
    void Release();
    // Waits for the decompression thread (call once all data was fed), then registers.
    void FinishBlocking();
    // Main thread, once a frame: tracks completed level-table entries.
    void RegisterCompletedFiles();
    // The decompression thread's priority (0 lowest, 1 below normal, 2 normal, 4 high).
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetThreadPriority() const { return m_Thread.GetPriority(); }

    // Streams of downloads leave it clear: their files reach the persistent manager when an
    // asset bundle is opened from them.
    void SetRegisterWithPersistentManager(bool value) { m_RegisterWithPersistentManager = value; }

    // Null when none; the texts are constants.
    const char* GetError() const { return m_Error.load(std::memory_order_acquire); }
    bool IsReady() const { return m_Ready; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    bool IsDecompressionFinished() const { return m_DecompressionFinished.load(std::memory_order_acquire); }
    // Valid once the header is parsed.
    const VorixWebHeader& GetHeader() const { return m_Header; }
    const std::vector<VorixWebHeader::LevelEntry>& GetLevelTable() const { return m_Header.levels; }
    int GetRegisteredLevelCount() const { return m_NextLevelToRegister; }
    int GetCompressedBytesFed() const { return m_CompressedBytesFed.load(std::memory_order_acquire); }

    // The sink and its directory (read once registered or finished); memory blocks are null
    // for a cache sink.
    CompressedFileStream* GetSink() const { return m_Sink.get(); }
    const CompressedFileStream::Directory& GetDirectory() const { return m_Sink->GetDirectory(); }
    uint8_t** GetMemoryBlocks() const;

    // The asset bundle opened from this stream (0 when none).
    int32_t GetBundleInstanceID() const { return m_BundleInstanceID; }
    void SetBundleInstanceID(int32_t instanceID) { m_BundleInstanceID = instanceID; }

private:
    ~VorixWebStream();
    static void* DecompressThreadEntry(void* self);
    void WebStreamDecompressLoop();
    // One pass over the queued chunks; false when the thread should end.
    bool DecompressPass();
    void ProcessChunk(VorixWebStreamChunk& chunk);
    void FinishDecompression();
    void SetError(const char* message) { m_Error.store(message, std::memory_order_release); }
    void CopySinkError();
    bool HandFilesToPersistentManager();

    int m_NextLevelToRegister = 0;
    std::atomic<int> m_CompressedBytesFed{0};
    bool m_RegisterWithPersistentManager = false;
    bool m_Ready = false;
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_DecompressionFinished{false};
    std::atomic<const char*> m_Error{nullptr};
    VorixWebHeader m_Header;
    int32_t m_BundleInstanceID = 0;

    Thread m_Thread;
    ListNode<VorixWebStream> m_ListNode;
    // Guarded by the global list mutex.
    int m_RefCount = 0;
    std::unique_ptr<CompressedFileStream> m_Sink;
    // Received chunks in order; guarded by m_ChunkMutex. Only the last one is still filled.
    std::deque<std::unique_ptr<VorixWebStreamChunk>> m_Chunks;
    Mutex m_ChunkMutex;
};

// The player loop's step before the preload step: registers the completed files of every
// open stream.
void UpdateAllWebStreams();
