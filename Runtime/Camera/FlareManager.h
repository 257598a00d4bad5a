// The flare manager: the process-wide list of lens flares to draw, one fade per camera with a
// flare layer and flare, and the built-in flare material. Each camera's flare layer fades the
// flares in or out by testing the line to the light against the physics scene and draws them.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
namespace Vorix
{
class Material;
}

class FlareManager
{
public:
    struct Entry
    {
        // The world position, or the forward direction of a directional light.
        Vector3f position{0.0f, 0.0f, 0.0f};
        PPtr<Flare> flare;
        // 1 << the light's layer; -1 before the first update.
        int32_t layerBit = -1;
        // Layers that do not block the flare; -1 before the first update.
        int32_t ignoreLayers = -1;
        float brightness = 0.0f;
        ColorRGBAf color{0.0f, 0.0f, 0.0f, 0.0f};
        int32_t handle = 0;
        bool directional = false;
    };

    // Fade speed: a flare fades in within 1 / kFadeInRate seconds and out in twice that.
    static constexpr float kFadeInRate = 3.0f;
    // How far the visibility ray of a directional light reaches.
    static constexpr float kDirectionalRayLength = 10000.0f;

    // The manager, after loading the flare material when it is missing (retried on every call
    // while no flare shader can be had).
    static FlareManager& Get();
    // The manager as it is, for removals during tear-down: the material is not touched.
    static FlareManager& Instance();

    // Handle = the last entry's handle + 1 (1 for the first); every camera gets a fade of 0.
    int32_t AddFlare();
    // The entry and its fade in every camera's list go; unknown handles change nothing.
    void RemoveFlare(int32_t handle);
    // Unknown handles change nothing.
    void UpdateFlare(int32_t handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, int32_t layerBit, int32_t ignoreLayers);
    // (Re)creates the camera's fades, one 0 per entry.
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);

    // Moves the current camera's fades towards what it sees of each light.
    void UpdateVisibility();
    // Updates the current camera's fades and draws the flares it sees, in view space.
    void RenderFlares();

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // The camera's fades in entry order, or null without a flare layer on it.
    const std::vector<float>* GetFades(const Camera& camera) const;
    Vorix::Material* GetMaterial() const;

private:
    FlareManager() = default;

    void LoadMaterialIfMissing();
    void UpdateVisibility(const Camera& camera);
    // 1 when the camera sees the light unblocked, else 0.
    float VisibilityTarget(const Camera& camera, const Vector3f& cameraPosition, const Entry& entry) const;

    std::vector<Entry> m_Entries;
    std::map<const Camera*, std::vector<float>> m_Fades;
    PPtr<Vorix::Material> m_Material;
};
