// The level's halo manager: the glow points of halo components and of lights with a halo,
// drawn for each camera at render queue 3000 as one strip of camera-facing squares.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <vector>

namespace Vorix
{
class Material;
}

class HaloManager : public LevelGameManager, public Renderable
{
    VORIX_OBJECT_CLASS(HaloManager, LevelGameManager)

public:
    struct HaloEntry
    {
        Vector3f position;
        ColorRGBA32 color{0, 0, 0, 255};
        float size = 1.0f;
        int32_t handle = 0;
        int32_t layerMask = 1;
    };

    // The render queue at which halos draw.
    static constexpr int kRenderQueue = 3000;
    // 3120 halos of 21 vertices stay below 65536 vertices.
    static constexpr int kMaxDrawnHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    HaloManager(BaseAllocator* allocator, ObjectCreationMode mode);
    ~HaloManager() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Lights, which live in a module below the drawing, reach the entry operations through
    // the halo manager hooks.
    // The new handle: 1 for an empty list, else the last entry's handle + 1.
    int32_t AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, int32_t layerMask);
    void DeleteHalo(int32_t handle);

    // Draws every entry the current camera sees.
    void RenderRenderable() override;
    // Writes the strip of the halos seen with the view matrix and culling mask into vertices
    // (position, colour, texture coordinate per vertex); the number of halos written.
    int BuildHaloStrip(const Matrix4x4f& worldToCamera, uint32_t cullingMask, uint8_t* vertices) const;

    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    HaloEntry* FindHalo(int32_t handle);

    std::vector<HaloEntry> m_Halos;
};

// The halo manager of the manager context; null while the level has none.
inline HaloManager* GetHaloManagerIfExists()
{
    return static_cast<HaloManager*>(LookupManagerFromContext(ManagerContext::kHaloManager));
}
