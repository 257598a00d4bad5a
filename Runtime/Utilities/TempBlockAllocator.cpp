// The per-frame linear block allocator.
#include "Runtime/Utilities/TempBlockAllocator.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
// The alignment must be a power of two for the masks to work. An address ending in 0x3 with
// alignment 8 gives 8 - 3 = 5; an aligned one gives 8, which the outer mask turns into 0.
size_t PaddingFor(const char* fill, size_t alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(fill);
    return static_cast<size_t>((alignment - (address & (alignment - 1))) & (alignment - 1));
}
} // namespace

TempBlockAllocator::TempBlockAllocator(size_t defaultBlockSize) : m_DefaultBlockSize(defaultBlockSize)
{
}

TempBlockAllocator::~TempBlockAllocator()
{
    Reset(true);
}

void TempBlockAllocator::AddBlock(size_t size)
{
    // A request above the default size gets a block of exactly that size, so one large allocation
    // does not raise the size of later blocks.
    const size_t bytes = size > m_DefaultBlockSize ? size : m_DefaultBlockSize;
    char* start = new (std::nothrow) char[bytes];
    if (start == nullptr)
    {
        // Callers rely on a usable pointer; carrying on would hand out garbage.
        FatalErrorString(FormatToString("Temporary allocator could not get a block of %zu bytes", bytes));
        std::abort();
    }
    m_Blocks.push_back(Block{start, start, bytes});
}

void* TempBlockAllocator::Allocate(size_t size, size_t alignment)
{
    // Heap blocks start aligned to alignof(std::max_align_t); only larger alignments
    // need room for padding in a fresh block.
    const size_t freshPadding = alignment > alignof(std::max_align_t) ? alignment : 0;
    if (m_Blocks.empty())
        AddBlock(size + freshPadding);
    Block* block = &m_Blocks.back();
    size_t padding = PaddingFor(block->fill, alignment);
    const size_t left = static_cast<size_t>(block->start + block->size - block->fill);
    // Only the newest block is tried. What is left of it stays unused until a reset, even if a
    // later, smaller request would fit.
    if (left < padding + size)
    {
        AddBlock(size + freshPadding);
        block = &m_Blocks.back();
        // The padding depends on the address, so the value worked out for the old block does not
        // hold for the new one.
        padding = PaddingFor(block->fill, alignment);
    }
    char* result = block->fill + padding;
    block->fill += padding + size;
    return result;
}

void TempBlockAllocator::Reset(bool all)
{
    if (m_Blocks.empty())
        return;
    // Blocks go from the back, so the survivor of a partial reset is the oldest one, whatever its
    // size.
    while (m_Blocks.size() > (all ? 0u : 1u))
    {
        delete[] m_Blocks.back().start;
        m_Blocks.pop_back();
    }
    // From here on new allocations overwrite the old ones, so no pointer from before the reset may
    // still be in use.
    if (!all)
        m_Blocks.front().fill = m_Blocks.front().start;
}

TempBlockAllocator& GetTempBlockAllocator()
{
    static TempBlockAllocator allocator;
    return allocator;
}

void* TemporaryAllocator::Allocate(size_t size)
{
    return m_Blocks.Allocate(size, alignof(std::max_align_t));
}
