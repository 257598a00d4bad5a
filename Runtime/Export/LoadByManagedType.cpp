// Loading objects by managed type from candidate instance IDs, shared by the resource and
// asset-bundle calls.
#include "Runtime/Export/LoadByManagedType.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoObjectUtility.h"

namespace
{
MonoClass* RequiredTypeClass(MonoReflectionType* type)
{
    MonoClass* klass = type != nullptr ? ManagedTypeToClass(type) : nullptr;
    if (klass == nullptr)
        RaiseNullReferenceException();
    return klass;
}

// The candidate's managed object when it is of the class, else the first component of the
// type when the candidate is a game object; null when neither.
MonoObject* MatchOfCandidate(int32_t instanceID, MonoClass* klass, MonoReflectionType* type)
{
    Object* object = PPtr<Object>::FromInstanceID(instanceID).Dereference();
    if (object == nullptr)
        return nullptr;
    MonoObject* wrapper = GetOrCreateManagedWrapper(object);
    if (wrapper != nullptr && mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, true))
        return wrapper;
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(object))
        return GetComponentOfManagedType(*gameObject, type);
    return nullptr;
}
} // namespace

MonoObject* LoadFirstOfManagedType(const std::vector<int32_t>& candidates, MonoReflectionType* type)
{
    MonoClass* klass = RequiredTypeClass(type);
    for (int32_t instanceID : candidates)
    {
        if (MonoObject* match = MatchOfCandidate(instanceID, klass, type))
            return match;
    }
    return nullptr;
}

MonoArray* LoadAllOfManagedType(const std::vector<int32_t>& candidates, MonoReflectionType* type)
{
    MonoClass* klass = RequiredTypeClass(type);
    // Native objects are collected rather than managed ones: managed objects may move while
    // later candidates load, and a native list is not scanned by the collector.
    std::vector<Object*> matches;
    for (int32_t instanceID : candidates)
    {
        if (MonoObject* match = MatchOfCandidate(instanceID, klass, type))
            matches.push_back(ScriptObjectToObjectOrNull(match));
    }
    MonoClass* objectClass = GetEngineAssembly().GetClassForClassID(ClassID::Object);
    MonoArray* array = mono_array_new(mono_domain_get(), objectClass, matches.size());
    // References go in through the runtime's store, which the collector's write barrier sees.
    for (size_t i = 0; i < matches.size(); ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(matches[i]));
    return array;
}
