// Internal calls of VorixEngine.AssetUtility: the objects of a data file by index, engine
// objects made by class name, and the asset-saving calls the player does not support.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

int32_t AssetUtility_GetObjectCountAtPath(MonoString* path)
{
    return GetPersistentManager().CountObjectsAtPath(ManagedStringToString(path));
}

MonoObject* AssetUtility_LoadWithPathAndFileID(MonoString* path, int32_t index)
{
    std::set<int32_t> instanceIDs;
    GetPersistentManager().GetInstanceIDsAtPath(ManagedStringToString(path), instanceIDs);
    // A negative index reads as a large unsigned one and so finds nothing.
    const uint32_t position = static_cast<uint32_t>(index);
    if (position >= instanceIDs.size())
        return nullptr;
    return InstanceIDToScriptingObject(*std::next(instanceIDs.begin(), position));
}

MonoObject* AssetUtility_CreateEngineObject(MonoString* className)
{
    const int32_t classID = StringToClassID(ManagedStringToString(className));
    if (classID == -1)
        return nullptr;
    Object* object = Object::Produce(classID, 0, nullptr, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    MonoObject* wrapper = GetOrCreateManagedWrapper(object);
    // A script component made without its script has no managed object: nothing could reach
    // the new object, so it goes again.
    if (wrapper == nullptr)
        DestroyObjectNow(object);
    return wrapper;
}

void AssetUtility_SaveAsset(MonoObject* /*asset*/)
{
    ErrorString("SaveAsset is not supported in the player!");
}

void AssetUtility_CreateAsset(MonoObject* /*asset*/, MonoString* /*path*/, MonoString* /*kind*/)
{
    ErrorString("SaveAsset is not supported in the player!");
}

void AssetUtility_AddAssetToSameFile(MonoObject* /*asset*/, MonoObject* /*assetInFile*/)
{
    ErrorString("AddAssetToSameFile is not supported in the player!");
}
