// Bounds the number of data files open at once: readers hand their file to the pool before
// each use, and the least recently used file is closed when a new one needs a slot.
#pragma once

#include <cstdint>
#include <string>

class File;

class OpenFilePool
{
public:
    static constexpr int kSlotCount = 5;

    OpenFilePool() = default;
    OpenFilePool(const OpenFilePool&) = delete;
    OpenFilePool& operator=(const OpenFilePool&) = delete;

    // Makes sure file is open for reading at path, closing the least recently used file
    // of the pool when every slot is taken.
    void Use(File& file, const std::string& path);
    // Closes file and frees its slot.
    void Remove(File& file);

private:
    struct Slot
    {
        File* file = nullptr;
        uint64_t stamp = 0;
    };

    Slot m_Slots[kSlotCount];
    uint64_t m_UseCounter = 0;
};

// The pool of the serialized data files. Unguarded: used only under the persistent manager's lock.
OpenFilePool& GetOpenFilePool();
