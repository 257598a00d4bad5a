// Instance IDs of file objects: the counter, both maps and the preallocated blocks.
#include "Runtime/Serialize/Remapper.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"

#include <limits>

namespace
{
constexpr size_t kPoolChunkSize = 16384;
// The counter steps through even numbers, and this is the largest even int32_t, 2147483646.
constexpr int32_t kLargestInstanceID = std::numeric_limits<int32_t>::max() - 1;
} // namespace

Remapper::Remapper()
    : m_Pool("Remapper pool", kPoolChunkSize), m_KeyToID(KeyToIDMap::allocator_type(m_Pool)),
      m_IDToKey(IDToKeyMap::allocator_type(m_Pool))
{
}

Remapper::~Remapper()
{
    m_IDToKey.clear();
    m_KeyToID.clear();
}

// An open block settles the matter for its own file: a local ID outside it gives null at once, and
// an earlier closed block of that file is not asked.
const Remapper::BlockRange* Remapper::FindBlockFor(const SerializedObjectKey& key) const
{
    if (m_Block.fileIndex == key.serializedFileIndex)
        return m_Block.CoversLocalID(key.localID) ? &m_Block : nullptr;
    auto closed = m_ClosedBlocks.find(key.serializedFileIndex);
    if (closed != m_ClosedBlocks.end() && closed->second.CoversLocalID(key.localID))
        return &closed->second;
    return nullptr;
}

int32_t Remapper::GetOrCreateMappedInstanceID(const SerializedObjectKey& key)
{
    // Only local IDs 1 .. M of a whole file are arithmetic: any other local ID (negative, 0,
    // past M) would land on IDs the counter hands out, so it goes through the map. The open
    // block was tried inline; a closed one that kept its arithmetic is tried here.
    if (const BlockRange* block = FindBlockFor(key))
        return block->base + 2 * key.localID;

    // One lookup both finds the key and reserves its place; the 0 is a placeholder that must be
    // filled or erased before returning, as 0 means no object.
    auto [entry, inserted] = m_KeyToID.try_emplace(key, 0);
    if (!inserted)
        return entry->second;
    // Tested before the addition, so the counter cannot overflow: from 2147483644 it still steps
    // to 2147483646, and the next new key is refused.
    if (m_HighestInstanceID > kLargestInstanceID - 2)
    {
        if (!m_ReportedExhaustion)
            ErrorString("The instance IDs of file objects are used up; further file objects cannot be referenced");
        m_ReportedExhaustion = true;
        // Without this the placeholder 0 would stay in the key map with no partner in the ID map.
        m_KeyToID.erase(entry);
        return 0;
    }
    m_HighestInstanceID += 2;
    entry->second = m_HighestInstanceID;
    m_IDToKey.emplace(m_HighestInstanceID, key);
    return m_HighestInstanceID;
}

bool Remapper::InstanceIDToKey(int32_t instanceID, SerializedObjectKey& key) const
{
    // Block IDs have no map entry, so the arithmetic is turned round: with base 12, ID 16 gives
    // local ID (16 - 12) / 2 = 2.
    if (IsInPreallocatedBlock(instanceID))
    {
        key.serializedFileIndex = m_Block.fileIndex;
        key.localID = (instanceID - m_Block.base) / 2;
        return true;
    }
    auto found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
    {
        key = SerializedObjectKey{-1, 0};
        return false;
    }
    key = found->second;
    return true;
}

bool Remapper::SetInstanceIDKey(int32_t instanceID, const SerializedObjectKey& key)
{
    if (instanceID == 0)
        return false;
    // Entering the same pairing again succeeds and changes nothing. Both directions are checked
    // before either map is touched, so a refusal leaves the maps in step.
    auto byID = m_IDToKey.find(instanceID);
    if (byID != m_IDToKey.end())
        return byID->second == key;
    auto byKey = m_KeyToID.find(key);
    if (byKey != m_KeyToID.end())
        return false;
    m_KeyToID.emplace(key, instanceID);
    m_IDToKey.emplace(instanceID, key);
    return true;
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    auto found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
        return;
    // The key is read from the ID entry, so that entry has to be erased last.
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

Remapper::KeyToIDMap::const_iterator Remapper::FileBegin(int32_t fileIndex) const
{
    return m_KeyToID.lower_bound(SerializedObjectKey{fileIndex, std::numeric_limits<int32_t>::min()});
}

Remapper::KeyToIDMap::const_iterator Remapper::FileEnd(int32_t fileIndex) const
{
    return m_KeyToID.upper_bound(SerializedObjectKey{fileIndex, std::numeric_limits<int32_t>::max()});
}

// The loop erases from the ID map only, which keeps the key map's iterators valid until the whole
// range goes at once. IDs given by block arithmetic have no entries and are not appended to the
// list.
void Remapper::RemoveCompleteFile(int32_t fileIndex, std::vector<int32_t>& removed)
{
    const auto begin = FileBegin(fileIndex);
    const auto end = FileEnd(fileIndex);
    for (auto it = begin; it != end; ++it)
    {
        if (it->first.serializedFileIndex != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        m_IDToKey.erase(it->second);
        removed.push_back(it->second);
    }
    m_KeyToID.erase(begin, end);
    m_ClosedBlocks.erase(fileIndex);
}

void Remapper::GetLoadedInstanceIDsOfFile(int32_t fileIndex, std::set<int32_t>& out) const
{
    for (auto it = FileBegin(fileIndex), end = FileEnd(fileIndex); it != end; ++it)
    {
        if (InstanceIDToObjectLocked(it->second) != nullptr)
            out.insert(it->second);
    }
}

void Remapper::GetMappedInstanceIDsOfFile(int32_t fileIndex, std::vector<int32_t>& out) const
{
    for (auto it = FileBegin(fileIndex), end = FileEnd(fileIndex); it != end; ++it)
        out.push_back(it->second);
}

bool Remapper::OpenPreallocatedBlock(int32_t fileIndex, int32_t highestLocalID)
{
    // Worked in 64 bits so the range test itself cannot overflow. With the counter at 10 and
    // highest local ID 3, base is 12, the objects get 14, 16 and 18, and the counter moves to 18,
    // so its next ID is 20. A negative highest local ID counts as 0.
    const int64_t base = int64_t(m_HighestInstanceID) + 2;
    const int64_t end = base + 2 * int64_t(highestLocalID < 0 ? 0 : highestLocalID);
    if (end > kLargestInstanceID - 2)
        return false;
    m_Block.fileIndex = fileIndex;
    m_Block.base = static_cast<int32_t>(base);
    m_Block.end = static_cast<int32_t>(end);
    m_HighestInstanceID = m_Block.end;
    return true;
}

void Remapper::ClosePreallocatedBlock(bool keepArithmetic)
{
    if (IsBlockOpen() && keepArithmetic)
        m_ClosedBlocks[m_Block.fileIndex] = m_Block;
    // The default range has file index -1 and covers no local ID, which is what marks the block as
    // closed.
    m_Block = BlockRange();
}

// Later IDs keep the parity of the floor, so it has to be even for the counter's IDs to stay even.
void Remapper::RaiseHighestInstanceID(int32_t floor)
{
    if (m_HighestInstanceID < floor)
        m_HighestInstanceID = floor;
}
