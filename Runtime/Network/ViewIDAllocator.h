// The view-ID batches of a peer: the server hands out batches of IDs and records who owns
// each; every peer keeps ranges of free IDs and asks for more batches before it runs out.
#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

class ViewIDAllocator
{
public:
    // The highest allocated ID that the packed form carries, plus one.
    static constexpr uint32_t kAllocatedIDLimit = 1u << 29;

    struct FreeRange
    {
        uint32_t first;
        uint32_t count;
    };

    ViewIDAllocator() { Initialize(50, 100, 0, -1); }

    // Stores the values, forgets every batch and range and every pending request. A batch
    // size below 1 is taken as 1 so that IDs always map to batches.
    void Initialize(int batchSize, int minimumFree, int serverPlayerID, int ownPlayerID);

    // Further batches to request so that the free and pending IDs reach the minimum.
    int BatchesToRequest() const;

    // Server: records the owner of a new batch and returns its index.
    int AllocateBatch(int ownerPlayerID);
    // Server: makes the batch's IDs free for this peer; batch 0 leaves out ID 0.
    void AddServerBatch(int batchIndex);
    // Client: a batch the server sent. False, and nothing added, for an index whose IDs lie
    // outside what the packed form carries.
    bool FeedBatch(int batchIndex);

    // The first free ID, or the unassigned ID when none is free.
    NetworkViewID AllocateViewID();
    // The player that owns the ID; -1 for an allocated ID of a batch the server never handed out.
    int FindOwner(const NetworkViewID& id) const;

    bool IsValidBatch(int batchIndex) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumFree() const { return m_MinimumFree; }
    void SetMinimumFree(int minimum) { m_MinimumFree = minimum; }
    int GetPendingBatches() const { return m_PendingBatches; }
    void AddPendingBatches(int count) { m_PendingBatches += count; }
    // A requested batch arrived.
    void ReceivedPendingBatch();
    uint32_t CountFree() const;

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    std::vector<FreeRange> m_FreeRanges;
    int m_BatchSize = 50;
    int m_MinimumFree = 100;
    int m_PendingBatches = 0;
    int m_OwnPlayerID = -1;
    int m_ServerPlayerID = 0;
};
