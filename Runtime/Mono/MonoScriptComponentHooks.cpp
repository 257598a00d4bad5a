// Script assets, script components and managed classes as the component rules see them.
#include "Runtime/Mono/MonoScriptComponentHooks.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// The interface bit among the type attributes that mono_class_get_flags returns; it is tested with
// a mask because other attributes share the same word.
constexpr uint32_t kInterfaceClassFlag = 0x20;

// Null when the object is not a script asset, so each caller chooses its own answer for that case.
MonoScript* AsScript(Object& script)
{
    return dynamic_pptr_cast<MonoScript*>(&script);
}

MonoBehaviour* AsScriptComponent(Component& component)
{
    return dynamic_pptr_cast<MonoBehaviour*>(&component);
}
} // namespace

// An object that is not a script asset gives kScriptKindNotInitialized (-1), the value a
// MonoScript also starts with, so the result alone does not tell the two apart.
int32_t MonoScriptComponentHooks::GetScriptKind(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr ? asset->GetScriptKind() : kScriptKindNotInitialized;
}

bool MonoScriptComponentHooks::IsEditorScript(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr && asset->IsEditorScript();
}

// Null has two causes here: the object is not a script asset, or the asset holds no class.
MonoClass* MonoScriptComponentHooks::GetScriptClass(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr ? asset->GetClass() : nullptr;
}

Object* MonoScriptComponentHooks::FindScriptByClassName(const std::string& className)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
}

Object* MonoScriptComponentHooks::FindScriptForClass(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && klass != nullptr ? manager->FindScriptForClass(klass) : nullptr;
}

MonoClass* MonoScriptComponentHooks::GetComponentScriptClass(Component& scriptComponent)
{
    MonoBehaviour* behaviour = AsScriptComponent(scriptComponent);
    return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
}

Object* MonoScriptComponentHooks::GetComponentScript(Component& scriptComponent)
{
    MonoBehaviour* behaviour = AsScriptComponent(scriptComponent);
    return behaviour != nullptr ? behaviour->GetScript() : nullptr;
}

// A null script, or an object that is not a script asset, reaches SetScript as null. A component
// that is not a script component is left untouched.
void MonoScriptComponentHooks::SetComponentScript(Component& scriptComponent, Object* script)
{
    if (MonoBehaviour* behaviour = AsScriptComponent(scriptComponent))
        behaviour->SetScript(script != nullptr ? AsScript(*script) : nullptr);
}

bool MonoScriptComponentHooks::IsInterface(MonoClass* klass)
{
    // Flags of 0xA1 masked with 0x20 leave 0x20, an interface; flags of 0x81 leave 0.
    return klass != nullptr && (mono_class_get_flags(klass) & kInterfaceClassFlag) != 0;
}

std::string MonoScriptComponentHooks::GetClassName(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "";
}

std::string MonoScriptComponentHooks::GetClassNamespace(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_namespace(klass) : "";
}

// Appends to out without clearing it. With no manager, managed method or class, or when the call
// gives no array, out stays as it was.
void MonoScriptComponentHooks::GetRequiredComponents(MonoClass* scriptClass, std::vector<MonoClass*>& out)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoMethod* method = manager != nullptr ? manager->GetCommonClasses().getRequiredComponents : nullptr;
    if (method == nullptr || scriptClass == nullptr)
        return;
    // The managed side takes a type object, so the class is wrapped in its reflection object for
    // the current domain.
    void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(scriptClass))};
    MonoObject* exception = nullptr;
    MonoArray* types = reinterpret_cast<MonoArray*>(CallStaticMethodLogged(method, arguments, &exception));
    if (types == nullptr)
        return;
    for (uintptr_t i = 0; i < mono_array_length(types); ++i)
    {
        MonoReflectionType* type = mono_array_get(types, MonoReflectionType*, i);
        // Null entries are skipped: an array of two types and one null adds two classes.
        if (type != nullptr)
            out.push_back(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
    }
}

bool MonoScriptComponentHooks::ComponentIsOfManagedClass(Component& component, MonoClass* klass)
{
    MonoClass* own = nullptr;
    if (MonoBehaviour* behaviour = AsScriptComponent(component))
        own = behaviour->GetScriptClass();
    else
        own = GetEngineAssembly().GetClassForClassID(component.GetClassID());
    // The last argument lets interfaces count, so a script class also matches an interface it
    // implements. A component without a managed class matches nothing.
    return own != nullptr && klass != nullptr && mono_class_is_subclass_of(own, klass, true);
}

void MonoScriptComponentHooks::CollectManagedHeap()
{
    // Collecting the highest generation takes the younger ones with it, which makes this a full
    // collection.
    mono_gc_collect(mono_gc_max_generation());
}

void MonoScriptComponentHooks::RebuildScriptInstance(Component& scriptComponent)
{
    if (MonoBehaviour* behaviour = AsScriptComponent(scriptComponent))
        behaviour->RebuildInstance(nullptr);
}

void* MonoScriptComponentHooks::GetCurrentDomain()
{
    // This is the calling thread's domain, so read it on a thread already attached and hand it to
    // AttachCurrentThread on the new one.
    return mono_domain_get();
}

void MonoScriptComponentHooks::AttachCurrentThread(void* domain)
{
    if (domain != nullptr)
        mono_thread_attach(static_cast<MonoDomain*>(domain));
}

void MonoScriptComponentHooks::DetachCurrentThread()
{
    // Only called by a thread that attached itself.
    mono_thread_detach(mono_thread_current());
}

MonoScriptComponentHooks& GetMonoScriptComponentHooks()
{
    static MonoScriptComponentHooks hooks;
    return hooks;
}
