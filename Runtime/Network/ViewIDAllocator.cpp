// Batch bookkeeping and ID hand-out of the view-ID allocator.
#include "Runtime/Network/ViewIDAllocator.h"

#include <algorithm>

// Hands out view IDs from ranges that are filled a batch at a time, and maps an ID back to its
// owner by dividing it by the batch size. A server records a batch with AllocateBatch and frees
// its IDs with AddServerBatch; a client takes in received batches through FeedBatch, while pending
// requests are counted separately. Changing the batch size would remap every ID, so Initialize
// drops all batches along with it.
void ViewIDAllocator::Initialize(int batchSize, int minimumFree, int serverPlayerID, int ownPlayerID)
{
    m_BatchSize = std::max(batchSize, 1);
    m_MinimumFree = minimumFree;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_PendingBatches = 0;
}

uint32_t ViewIDAllocator::CountFree() const
{
    uint32_t count = 0;
    for (const FreeRange& range : m_FreeRanges)
        count += range.count;
    return count;
}

int ViewIDAllocator::BatchesToRequest() const
{
    // Pending batches count as if already here, so asking again before they arrive requests
    // nothing twice.
    const int64_t available = static_cast<int64_t>(CountFree()) + static_cast<int64_t>(m_BatchSize) * m_PendingBatches;
    if (available >= m_MinimumFree)
        return 0;
    // Rounds up: with a minimum of 100, batches of 50 and 49 available, (100 - 49 - 1) / 50 + 1
    // gives 2.
    return static_cast<int>((m_MinimumFree - available - 1) / m_BatchSize + 1);
}

int ViewIDAllocator::AllocateBatch(int ownerPlayerID)
{
    m_BatchOwners.push_back(ownerPlayerID);
    return static_cast<int>(m_BatchOwners.size() - 1);
}

bool ViewIDAllocator::IsValidBatch(int batchIndex) const
{
    // The 64-bit product cannot overflow for a large index, and passing this check keeps the int
    // products in AddServerBatch and FeedBatch in range.
    return batchIndex >= 0 &&
           static_cast<int64_t>(batchIndex) * m_BatchSize + m_BatchSize <= static_cast<int64_t>(kAllocatedIDLimit);
}

void ViewIDAllocator::AddServerBatch(int batchIndex)
{
    if (!IsValidBatch(batchIndex))
        return;
    const uint32_t first = static_cast<uint32_t>(batchIndex * m_BatchSize);
    if (batchIndex == 0)
    {
        // A batch size of 1 leaves batch 0 with nothing to hand out, and an empty range must not
        // be stored, as AllocateViewID expects every range to hold an ID.
        if (m_BatchSize > 1)
            m_FreeRanges.push_back({1, static_cast<uint32_t>(m_BatchSize - 1)});
        return;
    }
    m_FreeRanges.push_back({first, static_cast<uint32_t>(m_BatchSize)});
}

bool ViewIDAllocator::FeedBatch(int batchIndex)
{
    if (!IsValidBatch(batchIndex))
        return false;
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.push_back({static_cast<uint32_t>(batchIndex * m_BatchSize), static_cast<uint32_t>(m_BatchSize)});
    return true;
}

void ViewIDAllocator::ReceivedPendingBatch()
{
    // A batch that was never requested must not push the count below zero.
    if (m_PendingBatches > 0)
        --m_PendingBatches;
}

NetworkViewID ViewIDAllocator::AllocateViewID()
{
    if (m_FreeRanges.empty())
        return NetworkViewID::GetUnassigned();
    FreeRange& range = m_FreeRanges.front();
    const uint32_t id = range.first;
    ++range.first;
    if (--range.count == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    return NetworkViewID::Allocated(id);
}

int ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsScene())
        return m_ServerPlayerID;
    const uint32_t batch = id.m_ID / static_cast<uint32_t>(m_BatchSize);
    // Only FeedBatch fills m_OwnBatches, so when it is empty the table of recorded owners decides.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    // A client knows just its own batches: after FeedBatch(3) with size 50, IDs 150 to 199 are its
    // own and any other counts as the server's.
    const bool own = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), static_cast<int>(batch)) != m_OwnBatches.end();
    return own ? m_OwnPlayerID : m_ServerPlayerID;
}
