// The disk sink of a compressed web stream: files written piece by piece into a temporary
// folder under the cache's "Temp", then committed as a cache entry under a write lock.
#include "Runtime/Misc/CompressedFileStreamDiskCache.h"

#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace
{
// Names become files of the entry folder: one plain component that is not one of the
// cache's own files, and no line break, since "__info" lists the names one a line.
bool IsAcceptableFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == CachingManager::kInfoFileName ||
        name == CachingManager::kLockFileName)
        return false;
    return name.find_first_of("/\n\r") == std::string::npos;
}
} // namespace

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& entryName, int version)
    : m_EntryName(entryName), m_Version(version)
{
    CachingManager& caching = GetCachingManager();
    caching.DeleteFromCache(entryName);
    m_TempFolder = caching.GetTempFolder(MakeTemporaryFolderName(), true);
    // Held while the stream writes, so that cleaning the temporary folders spares this one.
    if (!m_TempFolder.empty() &&
        m_LockFile.Open(AppendPathName(m_TempFolder, CachingManager::kLockFileName), File::kWritePermission))
        LockFile(m_LockFile, kFileLockExclusive, false);
}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache()
{
    if (m_TempFolder.empty() || !IsDirectoryCreated(m_TempFolder))
        return;
    m_File.Close();
    m_LockFile.Close();
    DeleteFileOrDirectory(m_TempFolder);
}

std::string CompressedFileStreamDiskCache::MakeTemporaryFolderName()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device random;
    std::string name;
    name.reserve(32);
    for (int i = 0; i < 16; ++i)
    {
        const unsigned byte = random() & 0xFF;
        name.push_back(kDigits[byte & 0xF]);
        name.push_back(kDigits[byte >> 4]);
    }
    return name;
}

std::string CompressedFileStreamDiskCache::MakeInfoText(int version, const Directory& directory)
{
    std::string text = std::to_string(version) + "\n";
    for (const auto& [name, entry] : directory)
        text += name + "\n";
    return text;
}

bool CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (!IsAcceptableFileName(name))
        return false;
    RecordFile(name, start, end, nullptr);
    return true;
}

void CompressedFileStreamDiskCache::CreateEmptyFiles()
{
    for (const auto& [name, entry] : GetDirectory())
    {
        if (entry.start != entry.end)
            continue;
        File empty;
        if (!empty.Open(AppendPathName(m_TempFolder, name), File::kWritePermission) || !empty.Close())
            SetError(kWriteError);
    }
}

void CompressedFileStreamDiskCache::WriteDecompressed(size_t count)
{
    const uint32_t pieceStart = GetDecompressedSoFar();
    const uint32_t pieceEnd = pieceStart + static_cast<uint32_t>(count);
    if (m_TempFolder.empty())
    {
        // Without its temporary folder a name would resolve against the data folder.
        SetError(kWriteError);
        return;
    }
    if (!m_DirectoryRead)
    {
        if (GetCachingManager().GetSpaceAvailable() < static_cast<int64_t>(GetDecompressedTotal()))
        {
            SetError(kNoSpaceError);
            return;
        }
        if (!ReadDirectory(GetOutputBuffer(), count))
            return;
        m_DirectoryRead = true;
        CreateEmptyFiles();
    }
    // In data order, so that the file running past the piece's end is the one left open;
    // the directory's name order may differ from the order of the bytes.
    m_PieceFiles.clear();
    for (const auto& [name, entry] : GetDirectory())
    {
        if (entry.start < pieceEnd && entry.end > pieceStart)
            m_PieceFiles.push_back({&name, entry.start, entry.end});
    }
    std::sort(m_PieceFiles.begin(), m_PieceFiles.end(),
              [](const PieceFile& a, const PieceFile& b) { return a.start < b.start; });
    for (const PieceFile& file : m_PieceFiles)
        WritePieceOfFile(file, pieceStart, pieceEnd);
}

void CompressedFileStreamDiskCache::WritePieceOfFile(const PieceFile& file, uint32_t pieceStart, uint32_t pieceEnd)
{
    const uint32_t from = std::max(file.start, pieceStart);
    const uint32_t to = std::min(file.end, pieceEnd);
    if (m_FileName != *file.name)
    {
        CloseCurrentFile();
        // A file's bytes arrive in order: its first byte creates it, later pieces of a file
        // that had to be closed in between continue it.
        const File::Mode mode = from == file.start ? File::kWritePermission : File::kReadWritePermission;
        if (!m_File.Open(AppendPathName(m_TempFolder, *file.name), mode))
        {
            SetError(kWriteError);
            return;
        }
        m_FileName = *file.name;
    }
    if (!m_File.Write(from - file.start, GetOutputBuffer() + (from - pieceStart), to - from))
        SetError(kWriteError);
    m_BytesWritten += to - from;
    if (to == file.end)
        CloseCurrentFile();
}

void CompressedFileStreamDiskCache::CloseCurrentFile()
{
    if (m_File.IsOpen() && !m_File.Close())
        SetError(kWriteError);
    m_FileName.clear();
}

void CompressedFileStreamDiskCache::Finish()
{
    CloseCurrentFile();
    // A body too short to hold a directory wrote nothing that could become an entry.
    if (GetError() == nullptr && !m_DirectoryRead)
        SetError(kDirectoryError);
    if (GetError() == nullptr)
        Commit();
    CompressedFileStream::Finish();
}

void CompressedFileStreamDiskCache::ReleaseWriteLock(File& lock, const std::string& path)
{
    lock.Close();
    std::remove(path.c_str());
}

void CompressedFileStreamDiskCache::Commit()
{
    CachingManager& caching = GetCachingManager();
    const std::string entryFolder = caching.GetEntryFolder(m_EntryName, true);
    const std::string lockPath = entryFolder + CachingManager::kLockFileName;
    if (IsRegularFile(lockPath))
    {
        if (IsFileOrFolderLocked(lockPath))
        {
            SetError(kLockedError);
            return;
        }
        DeleteFileOrDirectory(lockPath);
    }
    File writeLock;
    if (!writeLock.Open(lockPath, File::kWritePermission) || !LockFile(writeLock, kFileLockExclusive, false))
    {
        writeLock.Close();
        SetError(kLockError);
        return;
    }
    const std::string info = MakeInfoText(m_Version, GetDirectory());
    const std::string entryInfo = AppendPathName(entryFolder, CachingManager::kInfoFileName);
    std::string existing;
    if (IsRegularFile(entryInfo) && ReadStringFromFile(existing, entryInfo) && existing == info)
    {
        ReleaseWriteLock(writeLock, lockPath);
        SetError(kExistsError);
        return;
    }
    if (!WriteBytesToFile(info.data(), static_cast<int64_t>(info.size()),
                          AppendPathName(m_TempFolder, CachingManager::kInfoFileName)))
    {
        ReleaseWriteLock(writeLock, lockPath);
        SetError(kHeaderError);
        return;
    }
    m_BytesWritten += static_cast<int64_t>(info.size());
    DeleteFileOrDirectory(entryFolder);
    m_LockFile.Close();
    std::remove(AppendPathName(m_TempFolder, CachingManager::kLockFileName).c_str());
    if (std::rename(m_TempFolder.c_str(), entryFolder.c_str()) != 0)
    {
        ReleaseWriteLock(writeLock, lockPath);
        SetError(kMoveError);
        return;
    }
    m_TempFolder.clear();
    ReleaseWriteLock(writeLock, lockPath);
    caching.AddSpaceUsed(m_BytesWritten);
}
