// Drawing one submesh of a mesh from its shared vertex buffer with the channels a pass binds.
#pragma once

#include <cstdint>

class Mesh;
struct Matrix4x4f;
class VBO;
class VertexChannelBindings;

// Fetches the mesh's shared buffer for the pass's used channels and draws the submesh from it;
// nothing when the mesh has no buffer (no indices).
void DrawMeshSubMesh(const VertexChannelBindings& bindings, Mesh& mesh, int subMeshIndex);
// Draws the submesh (the index clamped to the last one) from the buffer; missingChannels are
// the bound channels the mesh lacks, left unbound.
void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& bindings, int subMeshIndex,
                    uint32_t missingChannels);
// Loads the object matrix with the normal rescaling and mirroring its transform type asks for
// (bits 2 uniform scale: rescale normals; 4 non-uniform: normalize; 8 mirrored).
void LoadObjectMatrix(const Matrix4x4f& matrix, int transformType);
