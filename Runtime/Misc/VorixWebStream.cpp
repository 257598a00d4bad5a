// Compressed web streams: header parsing, the chunk queue between the download and the
// decompression thread, the pool of chunk buffers, and the per-frame registration of files.
#include "Runtime/Misc/VorixWebStream.h"

#include "Runtime/Misc/CompressedFileStreamDiskCache.h"
#include "Runtime/Misc/CompressedFileStreamMemory.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/ByteOrder.h"

#include <algorithm>
#include <cstring>

// A received piece of the download: filled by the main thread until it is full (or the
// download ended); the decompression thread takes a chunk only then.
struct VorixWebStreamChunk
{
    std::atomic<size_t> size{0};
    uint8_t bytes[VorixWebStream::kChunkSize];
};

namespace
{
constexpr size_t kMaxPooledChunks = 4;
constexpr char kSignature[] = "VorixWeb";

// Spare chunk buffers shared by all streams; at most four are kept.
class ChunkPool
{
public:
    std::unique_ptr<VorixWebStreamChunk> Take()
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            if (!m_Spare.empty())
            {
                std::unique_ptr<VorixWebStreamChunk> chunk = std::move(m_Spare.back());
                m_Spare.pop_back();
                chunk->size.store(0, std::memory_order_relaxed);
                return chunk;
            }
        }
        // Default-initialised: the 128 KB are written before they are read, so not zeroed.
        return std::unique_ptr<VorixWebStreamChunk>(new VorixWebStreamChunk);
    }

    void Return(std::unique_ptr<VorixWebStreamChunk> chunk)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Spare.size() < kMaxPooledChunks)
            m_Spare.push_back(std::move(chunk));
    }

private:
    Mutex m_Mutex;
    std::vector<std::unique_ptr<VorixWebStreamChunk>> m_Spare;
};

ChunkPool& GetChunkPool()
{
    static ChunkPool pool;
    return pool;
}

// The open streams; the mutex also guards every stream's reference count.
struct OpenStreamList
{
    Mutex mutex;
    ListHead<VorixWebStream> streams;
};

OpenStreamList& GetOpenStreamList()
{
    static OpenStreamList list;
    return list;
}

// The received bytes cannot start a stream once they differ from the signature.
bool CanBeSignature(const uint8_t* begin, const uint8_t* end)
{
    const size_t compared = std::min(static_cast<size_t>(end - begin), sizeof(kSignature));
    return std::memcmp(begin, kSignature, compared) == 0;
}

int ParseLevelTable(VorixWebHeader& header, BigEndianReader& reader)
{
    uint32_t levelCount = 0;
    if (!reader.ReadU32(header.levelsNeededToStart) || !reader.ReadU32(levelCount))
        return kVorixWebHeaderIncomplete;
    if (header.levelsNeededToStart > levelCount)
        return kVorixWebHeaderInvalid;
    // Checked before anything is allocated for the table: the count comes from a download.
    if (reader.Remaining() / 8 < levelCount)
        return kVorixWebHeaderIncomplete;
    header.levels.resize(levelCount);
    for (VorixWebHeader::LevelEntry& level : header.levels)
    {
        reader.ReadU32(level.compressedEnd);
        reader.ReadU32(level.uncompressedEnd);
    }
    return kVorixWebHeaderParsed;
}
} // namespace

int ParseVorixWebHeader(VorixWebHeader& header, const uint8_t* begin, const uint8_t* end)
{
    header = VorixWebHeader();
    if (begin == nullptr || end <= begin)
        return kVorixWebHeaderIncomplete;
    if (!CanBeSignature(begin, end))
        return kVorixWebHeaderInvalid;
    BigEndianReader reader(begin, end);
    std::string signature;
    if (!reader.ReadString(signature))
        return kVorixWebHeaderIncomplete;
    if (!reader.ReadU32(header.formatVersion) || !reader.ReadString(header.firstVersion) ||
        !reader.ReadString(header.secondVersion) || !reader.ReadU32(header.firstSize) ||
        !reader.ReadU32(header.headerSize))
        return kVorixWebHeaderIncomplete;
    const int levels = ParseLevelTable(header, reader);
    if (levels != kVorixWebHeaderParsed)
        return levels;
    if (header.formatVersion >= 2 && !reader.ReadU32(header.lastSize))
        return kVorixWebHeaderIncomplete;
    header.parsed = true;
    return kVorixWebHeaderParsed;
}

VorixWebStream::VorixWebStream(const char* cacheName, int version) : m_ListNode(this)
{
    if (cacheName != nullptr)
        m_Sink = std::make_unique<CompressedFileStreamDiskCache>(cacheName, version);
    else
        m_Sink = std::make_unique<CompressedFileStreamMemory>();
    m_Thread.Run(&VorixWebStream::DecompressThreadEntry, this);
    OpenStreamList& list = GetOpenStreamList();
    Mutex::AutoLock lock(list.mutex);
    list.streams.PushBack(m_ListNode);
}

VorixWebStream::~VorixWebStream()
{
    m_Stop.store(true, std::memory_order_release);
    m_Thread.WaitForExit();
    m_Sink.reset();
    {
        Mutex::AutoLock lock(m_ChunkMutex);
        for (std::unique_ptr<VorixWebStreamChunk>& chunk : m_Chunks)
            GetChunkPool().Return(std::move(chunk));
        m_Chunks.clear();
    }
    Mutex::AutoLock lock(GetOpenStreamList().mutex);
    m_ListNode.RemoveFromList();
}

void VorixWebStream::Retain()
{
    Mutex::AutoLock lock(GetOpenStreamList().mutex);
    ++m_RefCount;
}

void VorixWebStream::Release()
{
    Mutex::AutoLock lock(GetOpenStreamList().mutex);
    if (--m_RefCount > 0)
        return;
    delete this;
}

uint8_t** VorixWebStream::GetMemoryBlocks() const
{
    if (m_Sink == nullptr || m_Sink->IsDiskCache())
        return nullptr;
    return static_cast<const CompressedFileStreamMemory&>(*m_Sink).GetBlocks();
}

void VorixWebStream::FeedDownloadedData(const uint8_t* bytes, size_t count, bool last)
{
    while (count > 0)
    {
        VorixWebStreamChunk* chunk = nullptr;
        {
            Mutex::AutoLock lock(m_ChunkMutex);
            if (m_Chunks.empty() || m_Chunks.back()->size.load(std::memory_order_relaxed) == kChunkSize)
                m_Chunks.push_back(GetChunkPool().Take());
            chunk = m_Chunks.back().get();
        }
        const size_t filled = chunk->size.load(std::memory_order_relaxed);
        const size_t piece = std::min(count, kChunkSize - filled);
        std::memcpy(chunk->bytes + filled, bytes, piece);
        chunk->size.store(filled + piece, std::memory_order_release);
        bytes += piece;
        count -= piece;
    }
    if (last)
        m_AllDataReceived.store(true, std::memory_order_release);
}

void* VorixWebStream::DecompressThreadEntry(void* self)
{
    static_cast<VorixWebStream*>(self)->WebStreamDecompressLoop();
    return nullptr;
}

void VorixWebStream::WebStreamDecompressLoop()
{
    // Only the stream's own stop flag ends the loop: a blocking wait joins the thread and
    // must still see the stream decompressed to its end.
    while (!m_Stop.load(std::memory_order_acquire))
    {
        if (!DecompressPass())
            return;
        Thread::Sleep(0.05);
    }
}

bool VorixWebStream::DecompressPass()
{
    const bool allReceived = m_AllDataReceived.load(std::memory_order_acquire);
    for (;;)
    {
        std::unique_ptr<VorixWebStreamChunk> chunk;
        {
            Mutex::AutoLock lock(m_ChunkMutex);
            if (m_Chunks.empty())
                break;
            if (m_Chunks.front()->size.load(std::memory_order_acquire) < kChunkSize && !allReceived)
                return true;
            chunk = std::move(m_Chunks.front());
            m_Chunks.pop_front();
        }
        // Once stopped the queued chunks are only taken back.
        if (!m_Stop.load(std::memory_order_acquire))
            ProcessChunk(*chunk);
        GetChunkPool().Return(std::move(chunk));
    }
    if (m_Stop.load(std::memory_order_acquire) || !allReceived)
        return !m_Stop.load(std::memory_order_acquire);
    FinishDecompression();
    return false;
}

void VorixWebStream::ProcessChunk(VorixWebStreamChunk& chunk)
{
    const uint8_t* bytes = chunk.bytes;
    size_t size = chunk.size.load(std::memory_order_acquire);
    if (!m_HeaderParsed.load(std::memory_order_relaxed))
    {
        // The header must lie wholly in the first chunk, its LZMA data offset included.
        if (ParseVorixWebHeader(m_Header, bytes, bytes + size) != kVorixWebHeaderParsed || m_Header.headerSize > size)
        {
            // The decompression ends here: whoever waits for its end (a cached download
            // before it looks into the cache) must see it, with the error.
            SetError(kHeaderError);
            m_Stop.store(true, std::memory_order_release);
            m_DecompressionFinished.store(true, std::memory_order_release);
            return;
        }
        bytes += m_Header.headerSize;
        size -= m_Header.headerSize;
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    m_Sink->Feed(bytes, size);
    CopySinkError();
    m_CompressedBytesFed.fetch_add(static_cast<int>(size), std::memory_order_acq_rel);
}

void VorixWebStream::CopySinkError()
{
    if (const char* error = m_Sink->GetError())
        SetError(error);
}

void VorixWebStream::FinishDecompression()
{
    if (m_Sink->GetDecompressedSoFar() == m_Sink->GetDecompressedTotal() && GetError() == nullptr)
    {
        m_Sink->Finish();
        CopySinkError();
    }
    else if (GetError() == nullptr)
    {
        SetError(kLengthError);
    }
    m_DecompressionFinished.store(true, std::memory_order_release);
}

void VorixWebStream::FinishBlocking()
{
    m_Thread.WaitForExit();
    RegisterCompletedFiles();
}

bool VorixWebStream::HandFilesToPersistentManager()
{
    CompressedFileStreamMemory& memory = static_cast<CompressedFileStreamMemory&>(*m_Sink);
    if (!memory.ReadDirectoryFromBlocks())
    {
        CopySinkError();
        return false;
    }
    PersistentManager* manager = GetPersistentManagerIfExists();
    if (!m_RegisterWithPersistentManager || manager == nullptr)
        return true;
    manager->Lock();
    for (const auto& [name, entry] : memory.GetDirectory())
    {
        if (!manager->IsStreamLoaded(name))
            manager->LoadMemoryBlockStream(name, entry.blocks, entry.end, entry.start);
    }
    manager->Unlock();
    return true;
}

void VorixWebStream::RegisterCompletedFiles()
{
    if (GetError() != nullptr || !IsHeaderParsed())
        return;
    const int levelCount = static_cast<int>(m_Header.levels.size());
    // A table without entries is complete as soon as the header is known.
    if (m_NextLevelToRegister >= levelCount && levelCount != 0)
        return;
    const uint32_t decompressed = m_Sink->GetDecompressedSoFar();
    int next = m_NextLevelToRegister;
    while (next < levelCount && m_Header.levels[static_cast<size_t>(next)].uncompressedEnd <= decompressed)
        ++next;
    if (next == m_NextLevelToRegister && levelCount != 0)
        return;
    if (m_Sink->IsDiskCache())
    {
        // The files are opened from the cache entry, which exists only once committed.
        if (!IsDecompressionFinished())
            return;
    }
    else if (!HandFilesToPersistentManager())
    {
        return;
    }
    m_NextLevelToRegister = next;
    m_Ready = static_cast<uint32_t>(next) >= m_Header.levelsNeededToStart;
    if (next == levelCount)
    {
        Mutex::AutoLock lock(GetOpenStreamList().mutex);
        m_ListNode.RemoveFromList();
    }
}

void UpdateAllWebStreams()
{
    OpenStreamList& list = GetOpenStreamList();
    Mutex::AutoLock lock(list.mutex);
    for (auto it = list.streams.begin(); it != list.streams.end();)
    {
        VorixWebStream* stream = it->GetData();
        // Advanced first: registration may take the stream out of the list.
        ++it;
        stream->RegisterCompletedFiles();
    }
}
