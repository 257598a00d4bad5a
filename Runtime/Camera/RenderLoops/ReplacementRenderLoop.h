// The replacement-shader render loop: a camera's visible renderers drawn with the sub-shaders of
// a replacement shader chosen by a tag of each material's shader, front to back, without lights,
// lightmaps, batching, renderables or skybox.
#pragma once

#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Math/Matrix4x4.h"

#include <string>
#include <vector>

class Shader;
namespace Vorix
{
class Material;
}

struct ReplacementEntry
{
    // View-space z of the renderer's bounds centre: larger is nearer the camera.
    float depth = 0.0f;
    int subShaderIndex = 0;
    Vorix::Material* material = nullptr;
    SceneSlot* slot = nullptr;
    Shader* replacementShader = nullptr;
    int materialIndex = 0;
};

using ReplacementEntries = std::vector<ReplacementEntry>;

// Draws the slots with the replacement shader as the render manager's current camera sees them.
// An empty tag draws every material with the first sub-shader.
void RenderWithReplacementShader(const VisibleSceneSlots& slots, Shader& shader, const std::string& tag);
// Appends the entry of one material, or nothing when the material's shader has no value for the
// tag or the replacement shader no sub-shader for that value. A null material is the default one.
ReplacementEntry* AddReplacementEntry(ReplacementEntries& entries, Vorix::Material* material, Shader& shader,
                                      bool tagIsEmpty, int tagID, SceneSlot& slot, float depth, int materialIndex);
// Sorts the entries (sub-shader, then front to back) and draws them with the view matrix.
void DrawReplacementEntries(const Matrix4x4f& viewMatrix, ReplacementEntries& entries);
