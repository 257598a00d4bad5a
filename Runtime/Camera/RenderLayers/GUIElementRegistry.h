// The process-wide set of GUI elements that are enabled on active game objects, by instance
// ID. Elements queue their joining and leaving; the GUI layer applies the queue before it
// draws, so a change made during a frame shows at the next layer render.
#pragma once

#include "Runtime/Utilities/PoolAllocator.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class GUIElementRegistry
{
public:
    using ElementSet = std::set<int32_t, std::less<int32_t>, PoolAllocator<int32_t>>;

    void QueueAdd(int32_t instanceID) { m_Pending.emplace_back(true, instanceID); }
    void QueueRemove(int32_t instanceID) { m_Pending.emplace_back(false, instanceID); }
    // In queue order: a remove after an add of the same element leaves it out.
    void ApplyPendingChanges();

    const ElementSet& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    ElementSet m_Elements;
    std::vector<std::pair<bool, int32_t>> m_Pending;
};

GUIElementRegistry& GetGUIElementRegistry();
