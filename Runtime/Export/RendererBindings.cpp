// Internal calls of VorixEngine.Renderer, VorixEngine.OcclusionArea and of the static
// VorixEngine.RenderSettings and VorixEngine.LightmapSettings: material slots with per-renderer
// instances, shadows, lightmaps, bounds, placement, static batching, drawing on request, the
// level's fog, ambient light, halo and flare strength and skybox, and its lightmap table.
#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/MaterialBindings.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Gives the entry points a reference, so the script object must stand for an existing Renderer.
// Arguments that may be missing, such as a material, go through ScriptObjectToOrNull instead.
Renderer& RendererOf(MonoObject* self)
{
    return *ScriptObjectTo<Renderer>(self);
}

// Slot 0 exists afterwards; the count only grows.
void SetFirstMaterial(Renderer& renderer, PPtr<Vorix::Material> material)
{
    // The slot has to be there before it is written. A renderer with 0 slots gets 1, while one
    // with 3 keeps 3, so setting the first material does not cut off the others.
    renderer.SetMaterialCount(std::max(1, renderer.GetMaterialCount()));
    renderer.SetMaterial(material, 0);
}

// The renderer's own copy of the slot's material (of the default material for an empty slot),
// stored back into the slot when it is new.
Vorix::Material* InstantiateSlot(Renderer& renderer, int index)
{
    // An index past the last slot counts as an empty slot, so GetMaterial is not asked for a slot
    // that does not exist. Renderer.material relies on this when the renderer has no slots.
    Vorix::Material* stored = index < renderer.GetMaterialCount() ? renderer.GetMaterial(index).Dereference() : nullptr;
    Vorix::Material* instance = Vorix::Material::GetInstantiatedMaterial(stored, &renderer, false);
    // Getting the same pointer back means the slot already holds this renderer's copy, so a
    // repeated read writes nothing.
    if (instance != stored)
    {
        // The slot is created before the store: index 0 on a renderer without slots raises the
        // count to 1, and an index inside the range leaves the count as it is.
        renderer.SetMaterialCount(std::max(index + 1, renderer.GetMaterialCount()));
        renderer.SetMaterial(instance, index);
    }
    return instance;
}

// The elements start as null and the caller fills them. The element class is looked up by class
// ID, so scripts receive an array typed as Material.
MonoArray* NewMaterialArray(int count)
{
    return mono_array_new(mono_domain_get(), GetEngineAssembly().GetClassForClassID(ClassID::Material),
                          static_cast<uintptr_t>(count));
}

void SetMaterialsFromArray(Renderer& renderer, MonoArray* materials)
{
    // Checked before the slot count is touched, so a null array leaves the renderer's materials as
    // they were.
    if (materials == nullptr)
        RaiseNullReferenceExceptionFormat("material array is null");
    const int count = static_cast<int>(mono_array_length(materials));
    // The count follows the array in both directions, unlike in SetFirstMaterial: 4 slots given an
    // array of 2 end as 2, and an empty array leaves no slots.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(materials, MonoObject*, i);
        // A null element is stored as an empty slot rather than skipped, so the later elements
        // keep their index.
        renderer.SetMaterial(ScriptObjectToOrNull<Vorix::Material>(element), i);
    }
}

// The world bounds of the renderer's game object: the renderer's own while it is in the scene,
// else those of the mesh filter's mesh, else an empty box at the origin.
AABB WorldBoundsOf(Renderer& renderer)
{
    // This zero-sized box is what the caller gets when neither of the two sources below applies.
    AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Both conditions must hold before the renderer's own box is used; an inactive renderer takes
    // the mesh path even if its node is still in the scene.
    if (renderer.IsActive() && renderer.GetSceneNode().IsInScene())
    {
        renderer.GetWorldAABB(box);
        return box;
    }
    // Each lookup passes a null on to the next, so a missing game object, filter or mesh needs
    // just the one test at the end.
    GameObject* gameObject = renderer.GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Dereference() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // The mesh bounds are in the mesh's own space and the transform carries them into the world.
    // Without a transform they would be meaningless as world bounds, so the empty box is kept.
    if (mesh != nullptr && transform != nullptr)
        TransformAABBByMatrix4x4(mesh->GetBounds(), transform->GetLocalToWorldMatrix(),
                                 transform->GetLocalToWorldMatrixType(), box);
    return box;
}

RenderSettings& Settings()
{
    return GetRenderSettings();
}
} // namespace

// Draws one subset at once with the shader pass that a script selected beforehand. The world and
// view matrices of the device are saved, replaced for the draw and put back, so later drawing by
// the script sees the matrices it had set.
void Renderer_Render(MonoObject* self, int32_t subsetIndex)
{
    Renderer& renderer = RendererOf(self);
    const ScriptPassState& pass = GetScriptPassState();
    // Tested before the device is touched, so the early return has nothing to restore.
    if (pass.shader.Dereference() == nullptr)
    {
        ErrorString("Render requires material.SetPass before!");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Both matrices are held as copies, not references, because the calls below change the
    // device's current ones.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    // The placement comes from the static batch transform, not from the renderer's own
    // GetLocalToWorldMatrix. The matrix type goes along with the matrix and must come from the
    // same transform.
    Transform& placement = renderer.GetStaticBatchTransform();
    LoadObjectMatrix(placement.GetLocalToWorldMatrix(), static_cast<int>(placement.GetLocalToWorldMatrixType()));
    renderer.Render(subsetIndex, pass.channels);
    // Setting the view resets the world, so the world goes back last.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

MonoBoolean Renderer_get_isVisible(MonoObject* self)
{
    return RendererOf(self).IsVisible();
}

void Renderer_INTERNAL_get_lightmapTilingOffset(MonoObject* self, Vector4f* value)
{
    *value = RendererOf(self).GetLightmapTilingOffset();
}

void Renderer_INTERNAL_set_lightmapTilingOffset(MonoObject* self, const Vector4f* value)
{
    Renderer& renderer = RendererOf(self);
    renderer.SetLightmapTilingOffset(*value);
    // The lightmap and shadow setters mark the renderer dirty themselves after the change; the
    // enabled and material setters call the renderer without this step.
    renderer.SetDirty();
}

int32_t Renderer_get_lightmapIndex(MonoObject* self)
{
    return RendererOf(self).GetLightmapIndex();
}

void Renderer_set_lightmapIndex(MonoObject* self, int32_t value)
{
    Renderer& renderer = RendererOf(self);
    renderer.SetLightmapIndex(value);
    renderer.SetDirty();
}

AABB Renderer_get_bounds(MonoObject* self)
{
    return WorldBoundsOf(RendererOf(self));
}

// Reading has a side effect: every slot is switched to the renderer's own copy of its material,
// and an empty slot receives a copy of the default one. Use the sharedMaterials getter to look
// without changing the renderer.
MonoArray* Renderer_get_materials(MonoObject* self)
{
    Renderer& renderer = RendererOf(self);
    // The count can be read once, because InstantiateSlot does not grow the slots for an index
    // below it.
    const int count = renderer.GetMaterialCount();
    MonoArray* array = NewMaterialArray(count);
    // mono_array_setref stores through the garbage collector's write barrier, which a plain write
    // to the array memory would bypass.
    for (int i = 0; i < count; ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(InstantiateSlot(renderer, i)));
    return array;
}

// Stores the given materials themselves, just as the sharedMaterials setter does. Copies are made
// when the materials are read back through the materials getter, not here.
void Renderer_set_materials(MonoObject* self, MonoArray* value)
{
    SetMaterialsFromArray(RendererOf(self), value);
}

// Hands out what the slots hold without copying, so the renderer stays unchanged and a script that
// edits one of these materials edits it for its other users too.
MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    Renderer& renderer = RendererOf(self);
    const int count = renderer.GetMaterialCount();
    MonoArray* array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(renderer.GetMaterial(i).Dereference()));
    return array;
}

void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* value)
{
    SetMaterialsFromArray(RendererOf(self), value);
}

MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer& renderer = RendererOf(self);
    // Without slots there is no slot 0 to ask for, so the answer is null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return GetOrCreateManagedWrapper(renderer.GetMaterial(0).Dereference());
}

void Renderer_set_sharedMaterial(MonoObject* self, MonoObject* value)
{
    SetFirstMaterial(RendererOf(self), ScriptObjectToOrNull<Vorix::Material>(value));
}

// Needs no test for a renderer without slots, unlike sharedMaterial: InstantiateSlot then copies
// the default material and creates slot 0 for it.
MonoObject* Renderer_get_material(MonoObject* self)
{
    return GetOrCreateManagedWrapper(InstantiateSlot(RendererOf(self), 0));
}

void Renderer_set_material(MonoObject* self, MonoObject* value)
{
    SetFirstMaterial(RendererOf(self), ScriptObjectToOrNull<Vorix::Material>(value));
}

MonoBoolean Renderer_get_receiveShadows(MonoObject* self)
{
    return RendererOf(self).GetReceiveShadows();
}

void Renderer_set_receiveShadows(MonoObject* self, MonoBoolean value)
{
    Renderer& renderer = RendererOf(self);
    renderer.SetReceiveShadows(value);
    renderer.SetDirty();
}

MonoBoolean Renderer_get_castShadows(MonoObject* self)
{
    return RendererOf(self).GetCastShadows();
}

void Renderer_set_castShadows(MonoObject* self, MonoBoolean value)
{
    Renderer& renderer = RendererOf(self);
    renderer.SetCastShadows(value);
    renderer.SetDirty();
}

MonoBoolean Renderer_get_enabled(MonoObject* self)
{
    return RendererOf(self).GetEnabled();
}

void Renderer_set_enabled(MonoObject* self, MonoBoolean value)
{
    RendererOf(self).SetEnabled(value);
}

void Renderer_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = RendererOf(self).GetLocalToWorldMatrix();
}

void Renderer_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = RendererOf(self).GetWorldToLocalMatrix();
}

// A key of 0 means the renderer belongs to no batch. The staticBatchIndex getter returns the same
// key unchanged, so the two answers agree.
MonoBoolean Renderer_get_isPartOfStaticBatch(MonoObject* self)
{
    return RendererOf(self).GetStaticBatchKey() != 0;
}

void Renderer_SetSubsetIndex(MonoObject* self, int32_t index, int32_t subsetIndex)
{
    Renderer& renderer = RendererOf(self);
    // Makes the slot before its subset is set: index 2 on a renderer with 1 slot raises the count
    // to 3, while a renderer with 5 slots keeps them.
    renderer.SetMaterialCount(std::max(index + 1, renderer.GetMaterialCount()));
    renderer.SetSubsetIndex(index, subsetIndex);
}

int32_t Renderer_get_staticBatchIndex(MonoObject* self)
{
    return RendererOf(self).GetStaticBatchKey();
}

MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
{
    return GetOrCreateManagedWrapper(RendererOf(self).GetStaticBatchRoot().Dereference());
}

void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* value)
{
    // The root is handed over by instance ID, so the Transform itself is not dereferenced until it
    // is needed, as in the getter above.
    RendererOf(self).SetStaticBatchRoot(PPtr<Transform>::FromInstanceID(ScriptObjectToInstanceID(value)));
}

MonoBoolean RenderSettings_get_fog()
{
    return Settings().GetFog();
}

void RenderSettings_set_fog(MonoBoolean value)
{
    Settings().SetFog(value);
}

void RenderSettings_INTERNAL_get_fogColor(ColorRGBAf* value)
{
    *value = Settings().GetFogColor();
}

void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf* value)
{
    Settings().SetFogColor(*value);
}

float RenderSettings_get_fogDensity()
{
    return Settings().GetFogDensity();
}

void RenderSettings_set_fogDensity(float value)
{
    Settings().SetFogDensity(value);
}

void RenderSettings_INTERNAL_get_ambientLight(ColorRGBAf* value)
{
    *value = Settings().GetAmbientLight();
}

void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf* value)
{
    Settings().SetAmbientLight(*value);
}

float RenderSettings_get_haloStrength()
{
    return Settings().GetHaloStrength();
}

void RenderSettings_set_haloStrength(float value)
{
    Settings().SetHaloStrength(value);
}

float RenderSettings_get_flareStrength()
{
    return Settings().GetFlareStrength();
}

void RenderSettings_set_flareStrength(float value)
{
    Settings().SetFlareStrength(value);
}

MonoObject* RenderSettings_get_skybox()
{
    // The settings keep a MaterialReference, which is a different type from PPtr. The instance ID
    // is common to both and carries the skybox across.
    const int32_t instanceID = Settings().GetSkyboxMaterial().GetInstanceID();
    return GetOrCreateManagedWrapper(PPtr<Vorix::Material>::FromInstanceID(instanceID).Dereference());
}

void RenderSettings_set_skybox(MonoObject* value)
{
    Vorix::Material* material = ScriptObjectToOrNull<Vorix::Material>(value);
    // A null script value is stored as instance ID 0, which clears the skybox.
    Settings().SetSkyboxMaterial(
        MaterialReference::FromInstanceID(material != nullptr ? material->GetInstanceID() : 0));
}

MonoObject* GameObject_get_renderer(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Renderer);
}

// Goes from the component to its game object first, then does the same lookup as the GameObject
// getter.
MonoObject* Component_get_renderer(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Renderer);
}

namespace
{
OcclusionArea& AreaOf(MonoObject* self)
{
    return *ScriptObjectTo<OcclusionArea>(self);
}

// The two texture fields of the managed LightmapData, in declaration order.
struct LightmapDataFields
{
    MonoClass* klass = nullptr;
    MonoClassField* lightmap = nullptr;
    MonoClassField* indirectLightmap = nullptr;
};

// Finds the fields by position, not by name, so the managed class must keep its two textures first
// and in this order. The second field is set only if the class and the first field were found,
// which is why callers test indirectLightmap alone.
LightmapDataFields FindLightmapDataFields()
{
    LightmapDataFields fields;
    fields.klass = mono_class_from_name(GetEngineAssembly().GetImage(), "VorixEngine", "LightmapData");
    if (fields.klass == nullptr)
        return fields;
    // Must start as null; mono_class_get_fields keeps its place in it and moves one field on with
    // each call.
    void* iterator = nullptr;
    fields.lightmap = mono_class_get_fields(fields.klass, &iterator);
    fields.indirectLightmap = fields.lightmap != nullptr ? mono_class_get_fields(fields.klass, &iterator) : nullptr;
    return fields;
}

// Turns a managed texture field into a native reference. A field without a texture gives instance
// ID 0, the empty reference.
Texture2DReference TextureField(MonoObject* data, MonoClassField* field)
{
    MonoObject* texture = nullptr;
    mono_field_get_value(data, field, &texture);
    Texture2D* native = ScriptObjectToOrNull<Texture2D>(texture);
    return Texture2DReference::FromInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

void SetTextureField(MonoObject* data, MonoClassField* field, const Texture2DReference& texture)
{
    MonoObject* wrapper =
        GetOrCreateManagedWrapper(PPtr<Texture2D>::FromInstanceID(texture.GetInstanceID()).Dereference());
    // For a field of reference type Mono expects the object pointer itself here, whereas
    // mono_field_get_value above takes the address of a variable to fill.
    mono_field_set_value(data, field, wrapper);
}
} // namespace

void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    *value = AreaOf(self).GetSize();
}

void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    AreaOf(self).SetSize(*value);
}

void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = AreaOf(self).GetCenter();
}

void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    AreaOf(self).SetCenter(*value);
}

// Builds a new array with new LightmapData objects on each call. A script that changes an element
// must assign the array back through the setter to change the level's table.
MonoArray* LightmapSettings_get_lightmaps()
{
    const LightmapDataFields fields = FindLightmapDataFields();
    const std::vector<LightmapData>& lightmaps = GetLightmapSettings().GetLightmaps();
    if (fields.indirectLightmap == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), fields.klass, lightmaps.size());
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        MonoObject* data = mono_object_new(mono_domain_get(), fields.klass);
        // mono_object_new only allocates, and this call runs the default constructor. It comes
        // before the fields are set so that the constructor cannot overwrite the textures.
        mono_runtime_object_init(data);
        SetTextureField(data, fields.lightmap, lightmaps[i].m_Lightmap);
        SetTextureField(data, fields.indirectLightmap, lightmaps[i].m_IndirectLightmap);
        mono_array_setref(array, i, data);
    }
    return array;
}

void LightmapSettings_set_lightmaps(MonoArray* value)
{
    if (value == nullptr)
        RaiseNullReferenceException();
    const LightmapDataFields fields = FindLightmapDataFields();
    if (fields.indirectLightmap == nullptr)
        return;
    // The new table is built apart and handed over at the end. If element 1 of 3 is null, the
    // exception is raised before SetLightmaps and the old table stays in place.
    std::vector<LightmapData> lightmaps(mono_array_length(value));
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        MonoObject* data = mono_array_get(value, MonoObject*, i);
        if (data == nullptr)
            RaiseNullReferenceException();
        lightmaps[i].m_Lightmap = TextureField(data, fields.lightmap);
        lightmaps[i].m_IndirectLightmap = TextureField(data, fields.indirectLightmap);
    }
    GetLightmapSettings().SetLightmaps(lightmaps);
}

int32_t LightmapSettings_get_lightmapsMode()
{
    return GetLightmapSettings().GetLightmapsMode();
}

void LightmapSettings_set_lightmapsMode(int32_t value)
{
    GetLightmapSettings().SetLightmapsMode(value);
}
