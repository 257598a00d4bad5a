// Internal calls of VorixEngine.SkinnedMeshRenderer: the bone transforms, the mesh, the bones
// per vertex, whether normals are skinned and whether the mesh is skinned while unseen.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Mono/EngineAssembly.h"

#include <vector>

namespace
{
SkinnedMeshRenderer& SkinnedRendererOf(MonoObject* self)
{
    return *ScriptObjectTo<SkinnedMeshRenderer>(self);
}
} // namespace

MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
{
    const std::vector<PPtr<Transform>>& bones = SkinnedRendererOf(self).GetBones();
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetEngineAssembly().GetClassForClassID(ClassID::Transform), bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(bones[i].Dereference()));
    return array;
}

// The bones are taken by instance ID as given: a null element stays an empty bone.
void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* value)
{
    SkinnedMeshRenderer& renderer = SkinnedRendererOf(self);
    const size_t count = value != nullptr ? mono_array_length(value) : 0;
    std::vector<PPtr<Transform>> bones(count);
    for (size_t i = 0; i < count; ++i)
        bones[i] = PPtr<Transform>::FromInstanceID(ScriptObjectToInstanceID(mono_array_get(value, MonoObject*, i)));
    renderer.SetBones(bones);
}

int32_t SkinnedMeshRenderer_get_quality(MonoObject* self)
{
    return SkinnedRendererOf(self).GetQuality();
}

void SkinnedMeshRenderer_set_quality(MonoObject* self, int32_t value)
{
    SkinnedRendererOf(self).SetQuality(value);
}

MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
{
    return GetOrCreateManagedWrapper(SkinnedRendererOf(self).GetMesh().Dereference());
}

void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* value)
{
    SkinnedMeshRenderer& renderer = SkinnedRendererOf(self);
    renderer.SetMesh(PPtr<Mesh>(ScriptObjectToOrNull<Mesh>(value)));
}

MonoBoolean SkinnedMeshRenderer_get_skinNormals(MonoObject* self)
{
    return SkinnedRendererOf(self).GetSkinNormals();
}

void SkinnedMeshRenderer_set_skinNormals(MonoObject* self, MonoBoolean value)
{
    SkinnedMeshRenderer& renderer = SkinnedRendererOf(self);
    renderer.SetSkinNormals(value != 0);
    renderer.SetDirty();
}

MonoBoolean SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self)
{
    return SkinnedRendererOf(self).GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, MonoBoolean value)
{
    SkinnedRendererOf(self).SetUpdateWhenOffscreen(value != 0);
}
