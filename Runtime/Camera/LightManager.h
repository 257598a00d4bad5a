// The level's light manager, kept inside the render settings: every registered light with
// its bounds, and the per-object choice and ranking of the lights that reach a renderer.
#pragma once

#include "Runtime/Math/AABB.h"

#include <cstddef>
#include <vector>

class Light;
struct SceneNode;

class LightManager
{
public:
    struct Entry
    {
        AABB bounds;
        Light* light = nullptr;
    };

    // A light with its score for one object.
    struct ScoredLight
    {
        Light* light = nullptr;
        float score = 0.0f;
    };

    // The output of GetLightsForRenderer: the count, then that many lights.
    struct LightList
    {
        int count = 0;
        Light* lights[8] = {};
    };

    // Scratch space of one query; it grows by doubling and is reused from query to query.
    using ScoreBuffer = std::vector<ScoredLight>;

    // Inline so that the render settings, which hold the manager, do not link the light module.
    LightManager() = default;
    ~LightManager() = default;
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Registers the light with its current bounds; a registered light is not added twice.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void UpdateLightBounds(Light& light);

    // The lights that reach the node's slot (which must be set), best first, at most the
    // device's light count and 8. The scratch buffer is used from its current size on and
    // left at that size.
    void GetLightsForRenderer(const SceneNode& node, bool lightmapped, LightList& output, ScoreBuffer& scratch) const;

    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    Entry* FindEntry(const Light& light);

    // Kept in the order the lights were added.
    std::vector<Entry> m_Entries;
};

// The light manager of the loaded level's render settings; null without render settings.
LightManager* GetLightManagerIfExists();
