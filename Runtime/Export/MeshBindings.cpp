// Internal calls of VorixEngine.Mesh and VorixEngine.MeshFilter: whole vertex channels copied
// between managed arrays and the native mesh, triangles per submesh, bounds, recalculation,
// combining, and the filter's shared mesh and its own copy.
#include "Runtime/Export/MeshBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <vector>

namespace
{
Mesh& MeshOf(MonoObject* self)
{
    return *ScriptObjectTo<Mesh>(self);
}

MeshFilter& FilterOf(MonoObject* self)
{
    return *ScriptObjectTo<MeshFilter>(self);
}

size_t Length(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

template <class T> const T* Elements(MonoArray* array)
{
    return array != nullptr ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, sizeof(T), 0)) : nullptr;
}

// A new managed array of the class holding a copy of the values.
template <class T> MonoArray* NewArray(MonoClass* klass, const T* values, size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    if (count > 0)
        std::memcpy(mono_array_addr_with_size(array, sizeof(T), 0), values, sizeof(T) * count);
    return array;
}

template <class T> MonoArray* NewArray(MonoClass* klass, const std::vector<T>& values)
{
    return NewArray(klass, values.data(), values.size());
}

// A per-vertex channel: all vertices' values, or an empty array for an empty channel.
template <class T> MonoArray* ChannelArray(MonoClass* klass, const std::vector<T>& values, size_t vertexCount)
{
    return NewArray(klass, values.data(), values.size() == vertexCount ? vertexCount : 0);
}

const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

MonoArray* IndexArray(const std::vector<uint32_t>& indices)
{
    return NewArray(mono_get_int32_class(), indices);
}

// One submesh's indices as they are stored, widened to 32 bits.
std::vector<uint32_t> SubMeshIndices(const Mesh& mesh, size_t submesh)
{
    const SubMesh& sub = mesh.GetSubMesh(submesh);
    const uint8_t* first = mesh.GetIndexBuffer().data() + sub.firstByte;
    std::vector<uint32_t> indices(sub.indexCount);
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        if (mesh.GetUse16BitIndices())
        {
            uint16_t index;
            std::memcpy(&index, first + 2 * i, sizeof(index));
            indices[i] = index;
        }
        else
        {
            std::memcpy(&indices[i], first + 4 * i, sizeof(uint32_t));
        }
    }
    return indices;
}

// A submesh's triangles as a list; strips are converted.
std::vector<uint32_t> SubMeshTriangles(const Mesh& mesh, size_t submesh)
{
    std::vector<uint32_t> indices = SubMeshIndices(mesh, submesh);
    if (mesh.GetSubMesh(submesh).isTriStrip == 0)
        return indices;
    std::vector<uint32_t> list;
    StripToTriangleList(indices.data(), indices.size(), list);
    return list;
}

bool CheckSubMeshIndex(const Mesh& mesh, int32_t submesh)
{
    if (submesh >= 0 && static_cast<size_t>(submesh) < mesh.GetSubMeshCount())
        return true;
    ErrorString("Failed getting triangles. Submesh index is out of bounds.");
    return false;
}

void SetIndices(MonoObject* self, MonoArray* indices, int32_t submesh, uint32_t flags)
{
    // A negative submesh is out of bounds; the mesh refuses it with its own message.
    const uint32_t index = submesh < 0 ? UINT32_MAX : static_cast<uint32_t>(submesh);
    MeshOf(self).SetSubMeshIndices(Elements<int32_t>(indices), Length(indices), index, flags);
}
} // namespace

// Mesh ----------------------------------------------------------------------------------------

void Mesh_Internal_Create(MonoObject* managed)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    if (mesh == nullptr)
        return;
    mesh->Reset();
    AttachManagedWrapper(managed, *mesh);
    mesh->PostLoadAwake(kAwakeCreatedFromCode);
}

void Mesh_INTERNAL_CALL_Clear(MonoObject* self)
{
    MeshOf(self).Clear();
}

MonoArray* Mesh_get_vertices(MonoObject* self)
{
    return NewArray(Classes().vector3, MeshOf(self).GetVertices());
}

void Mesh_set_vertices(MonoObject* self, MonoArray* value)
{
    Mesh& mesh = MeshOf(self);
    if (value == nullptr)
        RaiseNullReferenceException();
    mesh.SetVertices(Elements<Vector3f>(value), Length(value));
}

MonoArray* Mesh_get_normals(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().vector3, mesh.GetNormals(), mesh.GetVertexCount());
}

void Mesh_set_normals(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetNormals(Elements<Vector3f>(value), Length(value));
}

MonoArray* Mesh_get_tangents(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().vector4, mesh.GetTangents(), mesh.GetVertexCount());
}

void Mesh_set_tangents(MonoObject* self, MonoArray* value)
{
    Mesh& mesh = MeshOf(self);
    if (value == nullptr)
        RaiseNullReferenceException();
    mesh.SetTangents(Elements<Vector4f>(value), Length(value));
}

MonoArray* Mesh_get_uv(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().vector2, mesh.GetUV(), mesh.GetVertexCount());
}

void Mesh_set_uv(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetUV(Elements<Vector2f>(value), Length(value));
}

MonoArray* Mesh_get_uv2(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().vector2, mesh.GetUV1(), mesh.GetVertexCount());
}

void Mesh_set_uv2(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetUV1(Elements<Vector2f>(value), Length(value));
}

MonoArray* Mesh_get_colors(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    const std::vector<ColorRGBA32>& stored = mesh.GetColors();
    const size_t count = stored.size() == mesh.GetVertexCount() ? stored.size() : 0;
    std::vector<ColorRGBAf> colors;
    colors.reserve(count);
    for (size_t i = 0; i < count; ++i)
        colors.emplace_back(stored[i]);
    return NewArray(Classes().color, colors);
}

void Mesh_set_colors(MonoObject* self, MonoArray* value)
{
    Mesh& mesh = MeshOf(self);
    const size_t count = Length(value);
    const ColorRGBAf* colors = Elements<ColorRGBAf>(value);
    std::vector<ColorRGBA32> packed;
    packed.reserve(count);
    for (size_t i = 0; i < count; ++i)
        packed.emplace_back(colors[i]);
    mesh.SetColors(packed.data(), count);
}

MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().boneWeight, mesh.GetBoneWeights(), mesh.GetVertexCount());
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetBoneWeights(Elements<BoneInfluence>(value), Length(value));
}

MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    return NewArray(Classes().matrix4x4, MeshOf(self).GetBindposes());
}

void Mesh_set_bindposes(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetBindposes(Elements<Matrix4x4f>(value), Length(value));
}

void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    *value = MeshOf(self).GetBounds();
}

void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* value)
{
    MeshOf(self).SetBounds(*value);
}

void Mesh_INTERNAL_CALL_RecalculateBounds(MonoObject* self)
{
    MeshOf(self).RecalculateBounds();
}

void Mesh_INTERNAL_CALL_RecalculateNormals(MonoObject* self)
{
    MeshOf(self).RecalculateNormals();
}

void Mesh_INTERNAL_CALL_Optimize(MonoObject* self)
{
    MeshOf(self).Optimize();
}

int32_t Mesh_get_vertexCount(MonoObject* self)
{
    return static_cast<int32_t>(MeshOf(self).GetVertexCount());
}

int32_t Mesh_get_subMeshCount(MonoObject* self)
{
    return static_cast<int32_t>(MeshOf(self).GetSubMeshCount());
}

// A negative count is no count at all.
void Mesh_set_subMeshCount(MonoObject* self, int32_t value)
{
    Mesh& mesh = MeshOf(self);
    if (value < 0)
    {
        ErrorString("Mesh.subMeshCount can't be negative.");
        return;
    }
    mesh.SetSubMeshCount(static_cast<size_t>(value));
}

// Every submesh's triangles in submesh order, strips as lists.
MonoArray* Mesh_get_triangles(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    std::vector<uint32_t> all;
    for (size_t submesh = 0; submesh < mesh.GetSubMeshCount(); ++submesh)
    {
        const std::vector<uint32_t> triangles = SubMeshTriangles(mesh, submesh);
        all.insert(all.end(), triangles.begin(), triangles.end());
    }
    return IndexArray(all);
}

void Mesh_set_triangles(MonoObject* self, MonoArray* value)
{
    MeshOf(self).SetSubMeshCount(1);
    SetIndices(self, value, 0, kSubMeshRebuildCollision);
}

MonoArray* Mesh_GetTriangles(MonoObject* self, int32_t submesh)
{
    const Mesh& mesh = MeshOf(self);
    if (!CheckSubMeshIndex(mesh, submesh))
        return IndexArray({});
    return IndexArray(SubMeshTriangles(mesh, static_cast<size_t>(submesh)));
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int32_t submesh)
{
    SetIndices(self, triangles, submesh, kSubMeshRebuildCollision);
}

MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int32_t submesh)
{
    const Mesh& mesh = MeshOf(self);
    if (!CheckSubMeshIndex(mesh, submesh))
        return IndexArray({});
    const size_t index = static_cast<size_t>(submesh);
    return IndexArray(mesh.GetSubMesh(index).isTriStrip != 0 ? SubMeshIndices(mesh, index) : std::vector<uint32_t>());
}

void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* triangles, int32_t submesh)
{
    SetIndices(self, triangles, submesh, kSubMeshIndicesStrip | kSubMeshRebuildCollision);
}

void Mesh_SetTrianglesDontRebuildCollisionTriangles(MonoObject* self, MonoArray* triangles, MonoBoolean strip,
                                                   int32_t submesh)
{
    SetIndices(self, triangles, submesh, strip != 0 ? uint32_t(kSubMeshIndicesStrip) : 0u);
}

void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
{
    Mesh& mesh = MeshOf(self);
    const size_t count = Length(combine);
    const ManagedCombineInstance* instances = Elements<ManagedCombineInstance>(combine);
    std::vector<MeshCombineItem> items(count);
    for (size_t i = 0; i < count; ++i)
    {
        items[i].mesh = ScriptObjectToOrNull<Mesh>(instances[i].mesh);
        items[i].subMeshIndex = instances[i].subMeshIndex;
        items[i].transform = instances[i].transform;
    }
    CombineMeshes(items, mesh, mergeSubMeshes != 0, useMatrices != 0);
}

// MeshFilter ----------------------------------------------------------------------------------

MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    return GetOrCreateManagedWrapper(FilterOf(self).GetMesh());
}

void MeshFilter_set_mesh(MonoObject* self, MonoObject* value)
{
    MeshFilter& filter = FilterOf(self);
    filter.SetSharedMesh(ScriptObjectToOrNull<Mesh>(value));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    return GetOrCreateManagedWrapper(FilterOf(self).GetSharedMesh().Dereference());
}

// The instance ID is stored as given: no class check.
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* value)
{
    MeshFilter& filter = FilterOf(self);
    filter.SetSharedMesh(PPtr<Mesh>::FromInstanceID(ScriptObjectToInstanceID(value)));
}
