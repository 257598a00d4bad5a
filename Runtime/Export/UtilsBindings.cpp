// Internal calls of VorixEngine.VorixLogWriter and VorixEngine.Caching: console text into the
// engine's output, and the download cache's settings, index and cleaning.
#include <vector>

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Mono/ManagedCacheIndex.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Fills one element of a managed CacheIndex array. The name is a managed reference inside
// the array's storage, so it is stored through the collector's write barrier.
void SetManagedCacheIndex(MonoArray* array, size_t index, const CacheIndex& cache)
{
    // The string is made first: the element's address is taken after the last allocation.
    MonoString* name = CreateManagedString(cache.name);
    auto* element =
        reinterpret_cast<ManagedCacheIndex*>(mono_array_addr_with_size(array, sizeof(ManagedCacheIndex), index));
    element->size = cache.bytesUsed;
    element->expiryTime = cache.expirationTime;
    mono_gc_wbarrier_generic_store(&element->name, reinterpret_cast<MonoObject*>(name));
}
} // namespace

void VorixLogWriter_WriteStringToVorixLog(MonoString* text)
{
    PrintConsole("%s", ManagedStringToString(text).c_str());
}

void Caching_set_enabled(MonoBoolean value)
{
    GetCachingManager().SetEnabled(value != 0);
}

MonoBoolean Caching_get_enabled()
{
    return GetCachingManager().GetEnabled();
}

void Caching_set_expirationDelay(int32_t value)
{
    GetCachingManager().SetExpirationDelay(value);
}

int32_t Caching_get_expirationDelay()
{
    return GetCachingManager().GetExpirationDelay();
}

int32_t Caching_get_spaceUsed()
{
    return GetCachingManager().GetSpaceUsed();
}

int32_t Caching_get_spaceAvailable()
{
    return GetCachingManager().GetSpaceAvailable();
}

// Listing the index deletes the caches that have expired.
MonoArray* Caching_get_index()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* cacheIndexClass = manager != nullptr ? manager->GetCommonClasses().cacheIndex : nullptr;
    if (cacheIndexClass == nullptr)
        return nullptr;
    std::vector<CacheIndex> caches;
    GetCachingManager().GetIndex(caches, true);
    MonoArray* array = mono_array_new(mono_domain_get(), cacheIndexClass, caches.size());
    for (size_t i = 0; i < caches.size(); ++i)
        SetManagedCacheIndex(array, i, caches[i]);
    return array;
}

int32_t Caching_GetVersionFromCache(MonoString* name)
{
    return GetCachingManager().GetVersionFromCache(ManagedStringToString(name));
}

MonoBoolean Caching_DeleteFromCache(MonoString* name)
{
    return GetCachingManager().DeleteFromCache(ManagedStringToString(name));
}

MonoBoolean Caching_CleanNamedCache(MonoString* name)
{
    return GetCachingManager().CleanCache(ManagedStringToString(name));
}

// Cleaning the current cache also sets the used space to 0.
MonoBoolean Caching_CleanCache()
{
    CachingManager& caching = GetCachingManager();
    return caching.CleanCache(caching.GetCurrentCacheName());
}
