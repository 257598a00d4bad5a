// The replacement-shader render loop: entries by tag, sorted by sub-shader and depth, drawn with
// the replacement shader's passes.
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SubShader.h"

#include <algorithm>

namespace
{
// Draws a camera's visible renderers with the passes of one replacement shader.
// RenderWithReplacementShader walks the slots, computes one view-space depth per renderer and
// hands each material to AddReplacementEntry, which picks a sub-shader or drops the material.
// DrawReplacementEntries then sorts the collected entries and draws them pass by pass. Entries
// only point at slots, materials and the shader, so all of these must stay alive until the draw
// ends.
int PassCountOf(const Shader& shader, int subShaderIndex)
{
    const IntShader* parsed = shader.GetParsedForm();
    if (parsed == nullptr || subShaderIndex < 0 || subShaderIndex >= static_cast<int>(parsed->GetSubShaders().size()))
        return 0;
    return parsed->GetSubShaders()[static_cast<size_t>(subShaderIndex)]->GetPassCount();
}
} // namespace

ReplacementEntry* AddReplacementEntry(ReplacementEntries& entries, Vorix::Material* material, Shader& shader,
                                      bool tagIsEmpty, int tagID, SceneSlot& slot, float depth, int materialIndex)
{
    if (material == nullptr)
        material = Vorix::Material::GetDefault();
    if (material == nullptr)
        return nullptr;
    int subShaderIndex = 0;
    if (!tagIsEmpty)
    {
        const Shader* materialShader = material->GetShader();
        const IntShader* parsed = materialShader != nullptr ? materialShader->GetParsedForm() : nullptr;
        const int value = parsed != nullptr ? parsed->FindTag(tagID, true) : -1;
        // A material whose shader is null or has no parsed form gets -1 above and is left out just
        // like one without the tag.
        if (value < 0)
            return nullptr;
        subShaderIndex = shader.FindSubShaderByTag(tagID, value);
        if (subShaderIndex == -1)
            return nullptr;
    }
    // The returned pointer holds only until the next append, because the vector may move its
    // entries when it grows.
    entries.push_back(ReplacementEntry{depth, subShaderIndex, material, &slot, &shader, materialIndex});
    return &entries.back();
}

void DrawReplacementEntries(const Matrix4x4f& viewMatrix, ReplacementEntries& entries)
{
    // Grouping by sub-shader comes before depth. For example (sub-shader 1, depth -2), (0, -9),
    // (0, -3) is drawn as (0, -3), (0, -9), (1, -2).
    std::sort(entries.begin(), entries.end(), [](const ReplacementEntry& a, const ReplacementEntry& b) {
        if (a.subShaderIndex != b.subShaderIndex)
            return a.subShaderIndex < b.subShaderIndex;
        return a.depth > b.depth;
    });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(viewMatrix);
    for (const ReplacementEntry& entry : entries)
    {
        BaseRenderer& renderer = *entry.slot->node->renderer;
        renderer.ApplyPropertyBlock(entry.materialIndex);
        // An index outside the parsed sub-shaders, or a shader without a parsed form, gives 0
        // passes, so the entry draws nothing.
        const int passCount = PassCountOf(*entry.replacementShader, entry.subShaderIndex);
        for (int pass = 0; pass < passCount; ++pass)
        {
            const VertexChannelBindings* channels =
                entry.replacementShader->SetPass(entry.subShaderIndex, pass, &entry.material->GetProperties());
            // Without channels there is nothing to bind the mesh to, so this pass is skipped while
            // the later ones still run.
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(entry.slot->worldMatrix, entry.slot->transformType);
            renderer.Render(renderer.GetSubsetIndex(entry.materialIndex), channels);
        }
    }
}

void RenderWithReplacementShader(const VisibleSceneSlots& slots, Shader& shader, const std::string& tag)
{
    const bool tagIsEmpty = tag.empty();
    const int tagID = ShaderTagToID(tag);
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    const Matrix4x4f view = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;

    ReplacementEntries entries;
    // One entry per slot is only a first guess: several materials on a renderer can exceed it and
    // dropped ones fall short.
    entries.reserve(slots.size());
    for (SceneSlot* slot : slots)
    {
        if (slot == nullptr || slot->node == nullptr)
            continue;
        SceneNode& node = *slot->node;
        // The depth is taken once per renderer, so all its materials sort at the same distance.
        const float depth = view.MultiplyPoint3(node.GetWorldAABB().GetCenter()).z;
        BaseRenderer& renderer = *node.renderer;
        const int materialCount = renderer.GetMaterialCount();
        for (int i = 0; i < materialCount; ++i)
            AddReplacementEntry(entries, renderer.GetMaterial(i), shader, tagIsEmpty, tagID, *slot, depth, i);
    }
    DrawReplacementEntries(view, entries);
}
