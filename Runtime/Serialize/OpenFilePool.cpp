// The pool of open data files with least-recently-used replacement.
#include "Runtime/Serialize/OpenFilePool.h"

#include "Runtime/Serialize/File.h"

// Each use stamps the file's slot with a rising counter, and a file without a slot takes the one
// with the lowest stamp.
void OpenFilePool::Use(File& file, const std::string& path)
{
    ++m_UseCounter;
    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.file == &file)
        {
            slot.stamp = m_UseCounter;
            return;
        }
        // Free slots have stamp 0 and used ones start at 1, so a free slot is taken before any
        // file is closed.
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    }
    if (oldest->file != nullptr)
        oldest->file->Close();
    oldest->file = &file;
    oldest->stamp = m_UseCounter;
    file.Open(path, File::kReadPermission);
}

void OpenFilePool::Remove(File& file)
{
    file.Close();
    for (Slot& slot : m_Slots)
    {
        if (slot.file == &file)
            slot = Slot();
    }
}

OpenFilePool& GetOpenFilePool()
{
    static OpenFilePool pool;
    return pool;
}
