// The forward render loop's entry points: the per-camera loop object, drawing a camera's
// visible list, pass filtering by light mode and options, object matrices and lightmaps.
#pragma once

#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Camera;
class LightmapSettings;
class Transform;
struct RenderLoop;
namespace Vorix
{
class Material;
}

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// Draws the visible slots: the opaque queues (up to 2500), the camera's skybox, then the
// transparent queues, with the render manager's renderables at their queues.
void DoRenderLoop(Camera& camera, RenderLoop& loop, int renderingPath, const VisibleSceneSlots& slots);
// Gives the loop's temporary render textures back to the pool (end of the camera's render).
void ReleaseRenderLoopTempBuffers(RenderLoop& loop);

// Render options of the current quality level: bit 0 soft vegetation.
uint32_t GetCurrentRenderOptions();
// Whether a pass of the light mode with the required options draws for the object.
bool IsPassNeeded(uint32_t optionMask, uint32_t passOptionMask, int lightMode, bool lightmapped, bool rgbmMode);
// The pass of the material's shader's first sub-shader asks for no option beyond the current.
bool IsPassAllowedByOptions(int passIndex, Vorix::Material& material);

// The device's world matrix, normalization mode (transform type AND 6) and mirror flag (bit 3).
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);
void SetupObjectMatrixForTransform(Transform& transform);

// The device texture IDs of the level's lightmap slot; 0 for none or an index past the table.
void GetLightmapTextures(const LightmapSettings* settings, int index, int& lightmap, int& indirectLightmap);
// Sets the lightmap keywords and the global lightmap properties; false without a lightmap.
bool SetupLightmaps(const LightmapSettings* settings, int index, const Vector4f& tilingOffset, bool withMatrix);
