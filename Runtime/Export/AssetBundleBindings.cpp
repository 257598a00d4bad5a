// Internal calls of VorixEngine.AssetBundle: the main asset, lookups and loads by name and
// type, the queued load of an asset with its preload slice, and unloading the bundle.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/LoadByManagedType.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
AssetBundle* ScriptObjectToAssetBundle(MonoObject* managed)
{
    return ScriptObjectTo<AssetBundle>(managed);
}

std::vector<int32_t> AssetsOfRange(const AssetBundle::Range& range)
{
    std::vector<int32_t> candidates;
    for (auto it = range.first; it != range.second; ++it)
        candidates.push_back(it->second.asset.GetInstanceID());
    return candidates;
}

// The request's fields after the operation pointer it inherits from AsyncOperation.
bool SetRequestFields(MonoObject* request, MonoObject* bundle, MonoString* name, MonoReflectionType* type)
{
    MonoClass* klass = mono_object_get_class(request);
    MonoClassField* bundleField = mono_class_get_field_from_name(klass, "assetBundle");
    MonoClassField* pathField = mono_class_get_field_from_name(klass, "path");
    MonoClassField* typeField = mono_class_get_field_from_name(klass, "type");
    if (bundleField == nullptr || pathField == nullptr || typeField == nullptr)
        return false;
    // The runtime's field store keeps the collector's write barrier informed.
    mono_field_set_value(request, bundleField, bundle);
    mono_field_set_value(request, pathField, name);
    mono_field_set_value(request, typeField, type);
    return true;
}

// A new managed AssetBundleRequest that takes over the creator's reference on the operation;
// its finalizer (AsyncOperation's) releases it. Null when the managed class is missing, and
// the reference is released then.
MonoObject* NewManagedAssetBundleRequest(AsyncOperation* operation, MonoObject* bundle, MonoString* name,
                                         MonoReflectionType* type)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    void* iterator = nullptr;
    MonoClassField* operationField =
        common.asyncOperation != nullptr ? mono_class_get_fields(common.asyncOperation, &iterator) : nullptr;
    MonoObject* request = operationField != nullptr && common.assetBundleRequest != nullptr
                              ? NewObjectOfClass(common.assetBundleRequest)
                              : nullptr;
    if (request == nullptr || !SetRequestFields(request, bundle, name, type))
    {
        operation->Release();
        return nullptr;
    }
    std::memcpy(reinterpret_cast<char*>(request) + mono_field_get_offset(operationField), &operation,
                sizeof(operation));
    AsyncOperation::HoldForScript(operation);
    return request;
}
} // namespace

MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
{
    const int32_t instanceID = ScriptObjectToAssetBundle(self)->GetMainAsset().asset.GetInstanceID();
    return instanceID != 0 ? InstanceIDToScriptingObject(instanceID) : nullptr;
}

// The bundle's lookup lower-cases the name itself.
MonoBoolean AssetBundle_Contains(MonoObject* self, MonoString* name)
{
    const AssetBundle::Range range = ScriptObjectToAssetBundle(self)->FindAssetsByPath(ManagedStringToString(name));
    return range.first != range.second;
}

MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle* bundle = ScriptObjectToAssetBundle(self);
    return LoadFirstOfManagedType(AssetsOfRange(bundle->FindAssetsByPath(ManagedStringToString(name))), type);
}

MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoReflectionType* type)
{
    return LoadAllOfManagedType(AssetsOfRange(ScriptObjectToAssetBundle(self)->GetAll()), type);
}

MonoObject* AssetBundle_LoadAsync(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle* bundle = ScriptObjectToAssetBundle(self);
    AsyncOperation* operation = QueueAssetBundleAssetLoad(*bundle, ManagedStringToString(name));
    return NewManagedAssetBundleRequest(operation, self, name, type);
}

void AssetBundle_Unload(MonoObject* self, MonoBoolean unloadAllLoadedObjects)
{
    AssetBundle::Unload(*ScriptObjectToAssetBundle(self), unloadAllLoadedObjects != 0);
}
