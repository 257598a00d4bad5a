// Internal calls of VorixEngine.Mesh and VorixEngine.MeshFilter: whole vertex channels copied
// between managed arrays and the native mesh, triangles per submesh, bounds, recalculation,
// combining, and the filter's shared mesh and its own copy.
#include "Runtime/Export/MeshBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Relies on ScriptObjectTo giving a valid pointer, as the result is dereferenced at once.
Mesh& MeshOf(MonoObject* self)
{
    return *ScriptObjectTo<Mesh>(self);
}

MeshFilter& FilterOf(MonoObject* self)
{
    return *ScriptObjectTo<MeshFilter>(self);
}

// Null counts as length 0 and goes with the null pointer from Elements, so setters can pass the
// pair on without a check of their own.
size_t Length(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

// Points straight into the managed array without copying. T must have the size and layout of the
// managed element, and the pointer must not be kept after the call.
template <class T> const T* Elements(MonoArray* array)
{
    return array != nullptr ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, sizeof(T), 0)) : nullptr;
}

// A new managed array of the class holding a copy of the values.
template <class T> MonoArray* NewArray(MonoClass* klass, const T* values, size_t count)
{
    // The class's element size must equal sizeof(T), because the values are copied as raw bytes.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    // For an empty array there is no element 0 to address, and values may be null.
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
    // A channel whose size differs from the vertex count is treated as missing. A mesh with 4
    // vertices and no normals gives an array of length 0, not 4 zero vectors.
    return NewArray(klass, values.data(), values.size() == vertexCount ? vertexCount : 0);
}

const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

MonoArray* IndexArray(const std::vector<uint32_t>& indices)
{
    // The unsigned indices are copied bit for bit into the int array that scripts use.
    return NewArray(mono_get_int32_class(), indices);
}

// A negative submesh is out of bounds; the mesh refuses it with its own message.
uint32_t SubMeshIndex(int32_t submesh)
{
    return submesh < 0 ? UINT32_MAX : static_cast<uint32_t>(submesh);
}

void SetIndices(MonoObject* self, MonoArray* indices, int32_t submesh, uint32_t flags)
{
    // The mesh gets null and 0 for a null index array. The flags say whether the indices form a
    // strip and whether collision data is to be rebuilt.
    MeshOf(self).SetSubMeshIndices(Elements<int32_t>(indices), Length(indices), SubMeshIndex(submesh), flags);
}
} // namespace

// Mesh ----------------------------------------------------------------------------------------

void Mesh_Internal_Create(MonoObject* managed)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    // If no mesh could be made, the managed object stays without a native one.
    if (mesh == nullptr)
        return;
    // The order matters: defaults are set first, then the managed object is attached, so the awake
    // step runs on a mesh that is set up and already bound to its script object.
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
    // Positions are copied as they are, without the size comparison that the other vertex channels
    // go through.
    return NewArray(Classes().vector3, MeshOf(self).GetVertices());
}

void Mesh_set_vertices(MonoObject* self, MonoArray* value)
{
    Mesh& mesh = MeshOf(self);
    // Null positions raise an exception, as null tangents do further down. The setters for
    // normals, texture coordinates, colours, bone weights and bind poses take null as an empty
    // channel.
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
    // A null array reaches the mesh as a null pointer with count 0.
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
    // The script's uv2 is the mesh's UV1 channel; its uv is the one named UV.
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
    // The same rule as in ChannelArray, written out here because the values must be converted and
    // cannot be copied as bytes.
    const size_t count = stored.size() == mesh.GetVertexCount() ? stored.size() : 0;
    std::vector<ColorRGBAf> colors;
    colors.reserve(count);
    for (size_t i = 0; i < count; ++i)
        colors.emplace_back(stored[i]);
    // The mesh stores packed 32-bit colours, so what a script reads back can differ slightly from
    // the floats it set.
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
    // The packed values live until the end of this function, so the mesh must not keep the
    // pointer.
    mesh.SetColors(packed.data(), count);
}

MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    const Mesh& mesh = MeshOf(self);
    return ChannelArray(Classes().boneWeight, mesh.GetBoneWeights(), mesh.GetVertexCount());
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* value)
{
    // The managed bone weights are read as BoneInfluence in place, so both structures must keep
    // the same layout.
    MeshOf(self).SetBoneWeights(Elements<BoneInfluence>(value), Length(value));
}

MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    // Bind poses are not a per-vertex channel, so they are not compared with the vertex count.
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
    // The check above has to come first, since -1 converted to size_t would ask for an enormous
    // number of submeshes.
    mesh.SetSubMeshCount(static_cast<size_t>(value));
}

// Every submesh's triangles in submesh order, strips as lists.
MonoArray* Mesh_get_triangles(MonoObject* self)
{
    std::vector<uint32_t> triangles;
    MeshOf(self).GetAllTriangles(triangles);
    return IndexArray(triangles);
}

void Mesh_set_triangles(MonoObject* self, MonoArray* value)
{
    // Reducing the mesh to one submesh first makes sure that submesh 0 exists and that the new
    // triangles replace those of all submeshes, not just the first.
    MeshOf(self).SetSubMeshCount(1);
    SetIndices(self, value, 0, kSubMeshRebuildCollision);
}

// A submesh that does not exist is logged by the mesh and gives no triangles.
MonoArray* Mesh_GetTriangles(MonoObject* self, int32_t submesh)
{
    std::vector<uint32_t> triangles;
    MeshOf(self).GetTriangles(triangles, SubMeshIndex(submesh));
    return IndexArray(triangles);
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int32_t submesh)
{
    // Replaces the triangles of one submesh and leaves the submesh count alone, unlike
    // Mesh_set_triangles.
    SetIndices(self, triangles, submesh, kSubMeshRebuildCollision);
}

// A list submesh gives an empty strip.
MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int32_t submesh)
{
    std::vector<uint32_t> strip;
    MeshOf(self).GetTriangleStrip(strip, SubMeshIndex(submesh));
    return IndexArray(strip);
}

void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* triangles, int32_t submesh)
{
    // The strip flag makes the mesh read the indices as a strip; without it they are a triangle
    // list.
    SetIndices(self, triangles, submesh, kSubMeshIndicesStrip | kSubMeshRebuildCollision);
}

void Mesh_SetTrianglesDontRebuildCollisionTriangles(MonoObject* self, MonoArray* triangles, MonoBoolean strip,
                                                    int32_t submesh)
{
    // Leaves out kSubMeshRebuildCollision, the one difference from the two setters above; the
    // strip argument chooses between their two index forms.
    SetIndices(self, triangles, submesh, strip != 0 ? uint32_t(kSubMeshIndicesStrip) : 0u);
}

void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
{
    Mesh& mesh = MeshOf(self);
    // A null array counts as no instances, and the combine call still runs with an empty list.
    const size_t count = Length(combine);
    const ManagedCombineInstance* instances = Elements<ManagedCombineInstance>(combine);
    std::vector<MeshCombineItem> items(count);
    for (size_t i = 0; i < count; ++i)
    {
        // An instance without a mesh stays in the list with a null pointer, so the items keep the
        // order and number of the script's array.
        items[i].mesh = ScriptObjectToOrNull<Mesh>(instances[i].mesh);
        items[i].subMeshIndex = instances[i].subMeshIndex;
        items[i].transform = instances[i].transform;
    }
    // The items hold plain pointers to the source meshes, and this mesh receives the result.
    CombineMeshes(items, mesh, mergeSubMeshes != 0, useMatrices != 0);
}

// MeshFilter ----------------------------------------------------------------------------------

MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    // Calls GetMesh, while the sharedMesh getter below returns the stored reference as it is.
    return GetOrCreateManagedWrapper(FilterOf(self).GetMesh());
}

void MeshFilter_set_mesh(MonoObject* self, MonoObject* value)
{
    MeshFilter& filter = FilterOf(self);
    // Assigning mesh sets the shared mesh too, as MeshFilter_set_sharedMesh does. The difference
    // is that the value is resolved to a Mesh here, and null is accepted.
    filter.SetSharedMesh(ScriptObjectToOrNull<Mesh>(value));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    // The filter stores a reference that is resolved at this point, when a script asks for the
    // object.
    return GetOrCreateManagedWrapper(FilterOf(self).GetSharedMesh().Dereference());
}

// The instance ID is stored as given: no class check.
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* value)
{
    MeshFilter& filter = FilterOf(self);
    // The mesh is not looked up here; the ID is resolved when the reference is dereferenced, as in
    // the getter above.
    filter.SetSharedMesh(PPtr<Mesh>::FromInstanceID(ScriptObjectToInstanceID(value)));
}
