// One damaged copy of a data file loaded into the running player through the persistent
// manager's real paths: opened as a memory stream (as a downloaded bundle's decompressed
// blocks are), its objects dereferenced on the main thread or read on a loading thread and
// integrated, and everything it made destroyed again when the load goes out of scope.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DamagedCopyLoad
{
public:
    // A stream's blocks, as a downloaded bundle's decompression hands them over.
    class Blocks
    {
    public:
        explicit Blocks(const std::vector<uint8_t>& bytes);
        uint8_t** Get() { return m_Blocks.data(); }

    private:
        std::vector<uint8_t> m_Memory;
        std::vector<uint8_t*> m_Blocks;
    };

    DamagedCopyLoad(std::string pathName, const std::vector<uint8_t>& bytes);
    // Destroys what the copy made, game objects first, and forgets the stream.
    ~DamagedCopyLoad();
    DamagedCopyLoad(const DamagedCopyLoad&) = delete;
    DamagedCopyLoad& operator=(const DamagedCopyLoad&) = delete;

    // False when the copy is refused as a file.
    bool IsOpen() const { return m_Open; }
    // Dereferences each local ID, which loads and awakes the object.
    void ReadOnMainThread(const std::vector<int32_t>& localIDs);
    // Reads the listed objects on a loading thread, or the whole file with one block of instance
    // IDs as a level is read (localIDs null), then integrates them on the main thread.
    void ReadOnLoadingThread(const std::vector<int32_t>* localIDs);

private:
    std::string m_PathName;
    int64_t m_Length;
    Blocks m_Blocks;
    bool m_Open = false;
    std::vector<int32_t> m_InstanceIDs;
};
