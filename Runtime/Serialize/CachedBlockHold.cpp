// Keeping one block locked across the reads of a cache.
#include "Runtime/Serialize/CachedBlockHold.h"

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/LogAssert.h"

void CachedBlockHold::HoldBlockOf(CacheBase& cache, int64_t position)
{
    const int64_t blockSize = m_Cache == &cache && m_Block != -1 ? m_BlockSize : cache.GetBlockSize();
    Release();
    m_Cache = &cache;
    m_BlockSize = blockSize;
    m_Block = position / blockSize;
    cache.LockBlock(m_Block, m_Start, m_ReadEnd, m_WriteEnd, true);
}

void CachedBlockHold::Release()
{
    if (m_Lent)
        AssertString("A cache block was released while a reader still used it");
    m_Lent = false;
    if (m_Block != -1)
        m_Cache->UnlockBlock(m_Block);
    // A cache made later at the same address is not taken for this one.
    m_Cache = nullptr;
    m_Block = -1;
    m_Start = m_ReadEnd = m_WriteEnd = nullptr;
}
