// Mesh combining: several source submeshes, each placed by its own matrix, merged into one
// mesh with one submesh per source or a single merged submesh, always with 16-bit indices.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

class Mesh;

struct MeshCombineItem
{
    // Items without a mesh are skipped everywhere.
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
};

// Rebuilds out from the items. Strips stay strips when every source submesh is one; skinned
// sources keep their skin with bone indices moved past the bind poses of the sources before
// them. Failures are logged and leave out unchanged. The sources are only read.
void CombineMeshes(const std::vector<MeshCombineItem>& items, Mesh& out, bool mergeSubMeshes, bool useMatrices);
