// The remap backend's metaflag stack.
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

#include <algorithm>

namespace
{
constexpr size_t kInitialStackCapacity = 4;
}

// The assertion's result picks the allocator, and it has to be stored before GrowStack reads it.
PPtrRemapTransfer::PPtrRemapTransfer(GenerateIDFunctor& functor, bool writeBack)
    : m_Functor(&functor), m_WriteBack(writeBack),
      m_UsesFrameAllocator(
          AssertMsg(Thread::CurrentThreadIsMainThread(), "The reference remap transfer runs on the main thread only"))
{
    GrowStack();
    // The bottom entry means no flags in force and matches the initial m_MetaFlags.
    m_Stack[m_StackSize++] = 0;
}

void PPtrRemapTransfer::GrowStack()
{
    // Capacities run 4, 8, 16; the minimum covers the first call, where doubling 0 would give 0.
    const size_t capacity = std::max(kInitialStackCapacity, m_StackCapacity * 2);
    uint32_t* grown = nullptr;
    // Held locally so that the old heap array, still owned by m_HeapStack, outlives the copy
    // below.
    std::unique_ptr<uint32_t[]> heapStack;
    if (m_UsesFrameAllocator)
    {
        grown =
            static_cast<uint32_t*>(GetTempBlockAllocator().Allocate(capacity * sizeof(uint32_t), alignof(uint32_t)));
    }
    else
    {
        heapStack = std::make_unique<uint32_t[]>(capacity);
        grown = heapStack.get();
    }
    std::copy(m_Stack, m_Stack + m_StackSize, grown);
    m_Stack = grown;
    m_StackCapacity = capacity;
    if (heapStack)
        m_HeapStack = std::move(heapStack);
}

void PPtrRemapTransfer::PushMetaFlag(TransferMetaFlags metaFlags)
{
    if (m_StackSize == m_StackCapacity)
        GrowStack();
    // Each entry holds the whole combination, not just its own flags: pushing 1 while 4 is in
    // force stores 5.
    m_MetaFlags = metaFlags | m_MetaFlags;
    m_Stack[m_StackSize++] = m_MetaFlags;
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The 0 at the bottom stays.
    if (!AssertMsg(m_StackSize > 1, "PopMetaFlag without a matching PushMetaFlag"))
        return;
    --m_StackSize;
    // Going back to the entry below keeps a bit that both the field and its parent had set.
    m_MetaFlags = m_Stack[m_StackSize - 1];
}
