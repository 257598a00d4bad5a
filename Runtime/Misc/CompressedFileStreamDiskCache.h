// The sink of a compressed web stream that writes each file of the stream into a fresh
// temporary folder and, once the stream is complete, moves the folder into the cache as
// the entry of the download's URL.
#pragma once

#include "Runtime/Misc/CompressedFileStream.h"
#include "Runtime/Serialize/File.h"

#include <string>
#include <vector>

class CompressedFileStreamDiskCache final : public CompressedFileStream
{
public:
    static constexpr const char* kNoSpaceError = "Not enough space in cache to write file.";
    static constexpr const char* kWriteError = "Couldn't write to cache file!";
    static constexpr const char* kLockedError = "Cache directory is currently locked for writing.";
    static constexpr const char* kLockError = "Couldn't obtain cache write lock.";
    static constexpr const char* kExistsError = "Data already exists. Aborting.";
    static constexpr const char* kHeaderError = "Couldn't write cache header file";
    static constexpr const char* kMoveError = "Couldn't move cache data into place.";

    // The entry name is the download's URL; the version is stored in the entry's "__info".
    CompressedFileStreamDiskCache(const std::string& entryName, int version);
    // Deletes the temporary folder when the entry was not committed.
    ~CompressedFileStreamDiskCache() override;

    void WriteDecompressed(size_t count) override;
    // Every file is recorded; names that are not a single plain file name are refused.
    bool AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    // Commits the entry, then frees the decoder.
    void Finish() override;
    bool IsDiskCache() const override { return true; }

    const std::string& GetTempFolder() const { return m_TempFolder; }

    // 16 random bytes as 32 lowercase hexadecimal digits, each byte low digit first.
    static std::string MakeTemporaryFolderName();
    // The text of an entry's "__info": the version, then each file name, one a line.
    static std::string MakeInfoText(int version, const Directory& directory);

private:
    struct PieceFile
    {
        const std::string* name;
        uint32_t start;
        uint32_t end;
    };

    void CreateEmptyFiles();
    void WritePieceOfFile(const PieceFile& file, uint32_t pieceStart, uint32_t pieceEnd);
    void CloseCurrentFile();
    void Commit();
    void ReleaseWriteLock(File& lock, const std::string& path);

    File m_File;
    std::string m_FileName;
    File m_LockFile;
    std::string m_TempFolder;
    std::string m_EntryName;
    int m_Version;
    int64_t m_BytesWritten = 0;
    bool m_DirectoryRead = false;
    // Reused for every piece: the files the piece touches, in data order.
    std::vector<PieceFile> m_PieceFiles;
};
