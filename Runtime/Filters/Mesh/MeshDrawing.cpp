// Drawing one submesh of a mesh from its shared vertex buffer.
#include "Runtime/Filters/Mesh/MeshDrawing.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>

void DrawMeshSubMesh(const VertexChannelBindings& bindings, Mesh& mesh, int subMeshIndex)
{
    // Filled in by GetSharedVBO with the requested channels the mesh lacks, then handed on so that
    // the draw knows which ones to leave unbound.
    uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(bindings.sourceMask, missing);
    if (vbo != nullptr)
        DrawVBOSubMesh(*vbo, mesh, bindings, subMeshIndex, missing);
}

void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& bindings, int subMeshIndex,
                    uint32_t missingChannels)
{
    // Besides skipping an empty mesh, this keeps count - 1 below from wrapping around.
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // Clamps at both ends: with 3 submeshes, 5 becomes 2 and -1 becomes 0.
    const size_t index = std::min(static_cast<size_t>(std::max(subMeshIndex, 0)), count - 1);
    const SubMesh& submesh = mesh.GetSubMesh(index);
    vbo.DrawVBO(bindings, submesh.firstByte, submesh.indexCount, submesh.isTriStrip != 0, submesh.triangleCount,
                submesh.firstVertex, submesh.vertexCount, missingChannels);
}

void LoadObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(matrix);
    // Keeps the two scale bits. 0 needs no correction of normals, 2 alone a rescale, and 4 or 6
    // full normalisation, so the non-uniform bit wins when both are set.
    const int normalization = transformType & 6;
    const NormalizationMode mode = normalization == 0   ? kNormalizationDisabled
                                   : normalization == 2 ? kNormalizationScale
                                                        : kNormalizationFull;
    device.SetNormalizationMirror(mode, (transformType & Transform::ScaleMirrored) != 0);
}
