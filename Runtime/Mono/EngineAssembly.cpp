// Binding the engine assembly and building the class-by-ID table.
#include "Runtime/Mono/EngineAssembly.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedValueTypeLayouts.h"
#include "Runtime/Mono/ScriptBindingHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Ties native class IDs to managed classes. Bind checks an image and records the field offsets of
// its Object class, while BuildClassTable separately fills two tables indexed by class ID, which
// the getters read. GetComponentType sorts managed classes into engine and other types and caches
// each answer. Those answers depend on the bound image and the table, so Bind, Unbind and
// BuildClassTable all empty the cache.
constexpr const char* kEngineNamespace = "VorixEngine";

// The offset counts from the start of the managed object, header included, so it applies directly
// to an object pointer. -1 means no such field.
int FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr ? static_cast<int>(mono_field_get_offset(field)) : -1;
}
} // namespace

// A class counts as derived from itself. Null gives false, so a failed look-up can be passed
// straight in.
bool IsManagedClassDerivedFrom(MonoClass* klass, MonoClass* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    return klass == base || mono_class_is_subclass_of(klass, base, false);
}

// Unbinds first and sets the members only after every check has passed, so a failed call leaves
// nothing bound, not even the previous image.
bool EngineAssembly::Bind(MonoImage* image)
{
    Unbind();
    MonoClass* objectClass = mono_class_from_name(image, kEngineNamespace, "Object");
    if (objectClass == nullptr)
    {
        ErrorString("The engine assembly has no class VorixEngine.Object");
        return false;
    }
    const int instanceIDOffset = FieldOffset(objectClass, "instanceID");
    const int nativeObjectOffset = FieldOffset(objectClass, "nativeObject");
    if (instanceIDOffset < 0 || nativeObjectOffset < 0)
    {
        ErrorString("VorixEngine.Object lacks its instanceID and nativeObject fields");
        return false;
    }
    // The bridge alone, without the bindings above it, has no mirrored value types to check.
    const std::vector<ManagedValueTypeLayout>* layouts = GetScriptBindingHooks().valueTypeLayouts();
    if (layouts != nullptr && !CheckManagedValueTypeLayouts(image, *layouts))
        return false;
    m_ComponentTypes.clear();
    m_Image = image;
    m_ObjectClass = objectClass;
    m_InstanceIDOffset = instanceIDOffset;
    m_NativeObjectOffset = nativeObjectOffset;
    return true;
}

// Leaves the class and vtable tables alone; BuildClassTable with a null image sets their entries
// to null.
void EngineAssembly::Unbind()
{
    m_ComponentTypes.clear();
    m_Image = nullptr;
    m_ObjectClass = nullptr;
    m_InstanceIDOffset = -1;
    m_NativeObjectOffset = -1;
}

void EngineAssembly::BuildClassTable(MonoImage* image)
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(ClassID::Object, classIDs, false);
    // The last ID sizes the tables, so it must be the largest: a last ID of 114 gives 115 slots.
    // IDs not in the list keep null.
    const size_t size = classIDs.empty() ? 0 : static_cast<size_t>(classIDs.back()) + 1;
    m_Classes.assign(size, nullptr);
    m_VTables.assign(size, nullptr);
    m_ComponentTypes.clear();
    if (image == nullptr)
        return;
    MonoClass* objectClass = mono_class_from_name(image, kEngineNamespace, "Object");
    MonoDomain* domain = mono_domain_get();
    for (int32_t classID : classIDs)
    {
        MonoClass* found = nullptr;
        // Climbs from the class to its nearest ancestor with a managed class of the same name. If
        // class 5 has none but its parent 2 does, slot 5 gets the class of 2. Object is tried
        // before the break ends the climb.
        for (int32_t id = classID; found == nullptr; id = GetParentClassID(id))
        {
            MonoClass* candidate = mono_class_from_name(image, kEngineNamespace, ClassIDToName(id).c_str());
            if (IsManagedClassDerivedFrom(candidate, objectClass))
                found = candidate;
            if (id == ClassID::Object)
                break;
        }
        m_Classes[classID] = found;
        // A vtable belongs to one domain, so this table fits only the domain that was current
        // during the build.
        m_VTables[classID] = found != nullptr ? mono_class_vtable(domain, found) : nullptr;
    }
}

MonoClass* EngineAssembly::GetClassForClassID(int32_t classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_Classes.size())
        return nullptr;
    return m_Classes[classID];
}

MonoVTable* EngineAssembly::GetVTableForClassID(int32_t classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_VTables.size())
        return nullptr;
    return m_VTables[classID];
}

// The class must not be null. Types outside the engine keep the default class ID.
EngineAssembly::ComponentType EngineAssembly::GetComponentType(MonoClass* klass)
{
    const auto known = m_ComponentTypes.find(klass);
    if (known != m_ComponentTypes.end())
        return known->second;
    ComponentType type;
    type.engineType = IsEngineClass(klass);
    if (type.engineType)
        type.classID = ClassNameToClassID(mono_class_get_name(klass));
    m_ComponentTypes.emplace(klass, type);
    return type;
}

// From the class table once it is built: the runtime's look-up by name builds a hash table on
// every call.
MonoClass* EngineAssembly::GetMonoBehaviourClass() const
{
    if (MonoClass* fromTable = GetClassForClassID(ClassID::MonoBehaviour))
        return fromTable;
    return m_Image != nullptr ? mono_class_from_name(m_Image, kEngineNamespace, "MonoBehaviour") : nullptr;
}

// With nothing bound no image matches, so the answer is false. Script classes inside the engine
// image are excluded by their MonoBehaviour base; if that class is not found, the image alone
// decides.
bool EngineAssembly::IsEngineClass(MonoClass* klass) const
{
    if (mono_class_get_image(klass) != m_Image)
        return false;
    MonoClass* monoBehaviour = GetMonoBehaviourClass();
    return monoBehaviour == nullptr || !mono_class_is_subclass_of(klass, monoBehaviour, false);
}

EngineAssembly& GetEngineAssembly()
{
    static EngineAssembly assembly;
    return assembly;
}
