// The component rules applied when code adds or removes components, the game objects made
// from component names and the primitive shapes.
#include "Runtime/Misc/GameObjectUtility.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/ComponentRequirementTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/ScriptComponentHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kEngineNamespace = "VorixEngine";
// The trailing dot belongs to the prefix, so erasing it from a full name leaves the bare class
// name. It has to name the same namespace as kEngineNamespace, which is compared without the dot.
constexpr const char* kEngineNamePrefix = "VorixEngine.";

// Script kinds as the script runtime reports them.
constexpr int32_t kKindNotInitialized = -1;
// Values without a constant here, such as 1, end in the last message of ScriptRefusal, the one
// about deriving from MonoBehaviour.
constexpr int32_t kKindMonoBehaviour = 0;
constexpr int32_t kKindClassNotFound = 4;
constexpr int32_t kKindAbstract = 5;

// A null error means the caller does not want the text, so the functions below pass their pointer
// on without testing it.
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

bool HoldsComponentDerivedFrom(const GameObject& gameObject, int32_t classID)
{
    return gameObject.FindComponentByClassID(classID) != nullptr;
}

bool IsComponentClass(int32_t classID)
{
    return Object::IsDerivedFromClassID(classID, ClassID::Component);
}

// An id with no class info counts as not abstract; it is left to the other checks, or to the
// failing production of the object, to refuse it.
bool IsAbstractClass(int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->isAbstract;
}

// The script classes whose components are being added, innermost first: scripts that require
// each other are added once each instead of without end.
struct ScriptChain
{
    // Links live on the stack of AddScriptRequiredComponents and point outward to its callers'
    // links. They stay valid because the nested additions return before the frame that owns the
    // link does, so a link must not be stored anywhere.
    MonoClass* scriptClass;
    const ScriptChain* outer;
};

bool IsInChain(const ScriptChain* chain, MonoClass* klass)
{
    for (; chain != nullptr; chain = chain->outer)
    {
        if (chain->scriptClass == klass)
            return true;
    }
    return false;
}

Component* AddComponentInChain(GameObject& gameObject, int32_t classID, Object* script, std::string* error,
                               const ScriptChain* chain);

// A required component added on the way: its refusal is logged, not handed back.
bool AddRequiredComponent(GameObject& gameObject, int32_t classID, Object* script, const ScriptChain* chain)
{
    std::string error;
    if (CanAddRequiredComponent(gameObject, classID, &error) &&
        AddComponentInChain(gameObject, classID, script, &error, chain) != nullptr)
        return true;
    // The text goes to the log because the outer addition reports through its own error string,
    // which this function never sees.
    ErrorString(error, gameObject.GetInstanceID());
    return false;
}

bool AddMissingRequiredClasses(GameObject& gameObject, int32_t classID, const ScriptChain* chain)
{
    for (int32_t required : GetRequiredComponentClasses(classID))
    {
        // Looked up afresh for each requirement, so a component that an earlier round of this loop
        // brought in can satisfy a later one.
        if (HoldsComponentDerivedFrom(gameObject, required))
            continue;
        // The first failure ends the whole addition, unlike in AddScriptRequiredComponents, which
        // carries on. Components already added for earlier requirements stay on the game object.
        if (!AddRequiredComponent(gameObject, required, nullptr, chain))
            return false;
    }
    return true;
}

// The reason a script cannot be attached; empty when it can.
std::string ScriptRefusal(Object* script)
{
    // Has to come first, since the script is dereferenced for its name and its kind below.
    if (script == nullptr)
        return "Can't add script behaviour because the script couldn't be found.";
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    // Without hooks the kind is "not initialized", which sends the code into the branch for kinds
    // other than MonoBehaviour. That branch returns on all its paths, so the code after it can use
    // hooks without a null test.
    const int32_t kind = hooks != nullptr ? hooks->getScriptKind(*script) : kKindNotInitialized;
    const char* name = script->GetName();
    if (kind == kKindClassNotFound)
        return FormatToString("Can't add script behaviour %s. The scripts file name does not match the name of the "
                              "class defined in the script!",
                              name);
    if (kind != kKindMonoBehaviour)
    {
        // Asked before the kind is looked at more closely, so an editor script gets this message
        // even when it is also abstract or not yet compiled. A missing class was already reported
        // above.
        if (hooks != nullptr && hooks->isEditorScript(*script))
            return FormatToString("Can't add script behaviour %s because it is an editor script. To attach a script "
                                  "it needs to be outside the 'Editor' folder.",
                                  name);
        if (kind == kKindNotInitialized)
            return FormatToString("Script %s has not finished compilation yet. Please wait until compilation of the "
                                  "script has finished and try again.",
                                  name);
        if (kind == kKindAbstract)
        {
            // No null test on hooks is needed: this kind can only have come from getScriptKind, as
            // the fallback value is a different one.
            MonoClass* klass = hooks->getScriptClass(*script);
            if (klass != nullptr && hooks->isInterface(klass))
                return FormatToString("Can't add script behaviour %s. The script can't be an interface!", name);
            return FormatToString("Can't add script behaviour %s. The script class can't be abstract!", name);
        }
        return FormatToString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    }
    // A kind of MonoBehaviour is not enough by itself; the script must also yield a class, because
    // the required components are read from it.
    if (hooks->getScriptClass(*script) == nullptr)
        return FormatToString("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name);
    return std::string();
}

bool HoldsComponentOfManagedClass(GameObject& gameObject, MonoClass* klass)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && ComponentIsOfManagedClass(*component, klass))
            return true;
    }
    return false;
}

// Counts with the same test as HoldsComponentOfManagedClass but does not stop at the first match,
// because removal needs to know whether another match would remain.
int CountComponentsOfManagedClass(GameObject& gameObject, MonoClass* klass)
{
    int count = 0;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && ComponentIsOfManagedClass(*component, klass))
            ++count;
    }
    return count;
}

// An engine component class of the managed class: namespace "VorixEngine" in any letter case,
// a registered name and a class derived from Component; -1 otherwise.
int32_t EngineComponentClassOf(ScriptComponentHooks& hooks, MonoClass* klass)
{
    if (StrICmp(hooks.getClassNamespace(klass).c_str(), kEngineNamespace) != 0)
        return -1;
    const int32_t classID = StringToClassID(hooks.getClassName(klass));
    // A registered class that is not a component also gives -1, so the caller goes on to look for
    // a script of that class.
    return classID != -1 && IsComponentClass(classID) ? classID : -1;
}

// The components a script class lists as required, added when missing; a failure is logged
// and the next one is tried.
void AddScriptRequiredComponents(GameObject& gameObject, Object& script, const ScriptChain* chain)
{
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    MonoClass* scriptClass = hooks != nullptr ? hooks->getScriptClass(script) : nullptr;
    if (scriptClass == nullptr)
        return;
    // The script's own class joins the chain before its requirements are examined. If A requires B
    // and B requires A, adding A starts B with the chain B, A; B then skips A, is created first,
    // and A follows. A script that requires itself is skipped the same way.
    const ScriptChain link = {scriptClass, chain};
    std::vector<MonoClass*> required;
    hooks->getRequiredComponents(scriptClass, required);
    for (MonoClass* klass : required)
    {
        // The chain test is needed beside the lookup on the game object: scripts further out are
        // still waiting for their requirements and are not attached yet, so the lookup cannot find
        // them.
        if (HoldsComponentOfManagedClass(gameObject, klass) || IsInChain(&link, klass))
            continue;
        int32_t classID = EngineComponentClassOf(*hooks, klass);
        Object* requiredScript = nullptr;
        if (classID == -1)
        {
            requiredScript = hooks->findScriptForClass(klass);
            // A class that is neither an engine component nor a known script is passed over
            // without a log entry.
            if (requiredScript == nullptr)
                continue;
            classID = ClassID::MonoBehaviour;
        }
        // The result is ignored on purpose of the loop: a refusal is already logged inside, and
        // the remaining requirements still get their turn.
        AddRequiredComponent(gameObject, classID, requiredScript, &link);
    }
}

bool IsScriptComponentEntry(int32_t classID)
{
    return Object::IsDerivedFromClassID(classID, ClassID::MonoBehaviour);
}

// How the refusal names the component that cannot go.
std::string RemovalDisplayName(Component& component)
{
    // A script component is named after its script, for example "Mover (Script)", because its
    // engine class name would be the same for different scripts. Without hooks or a script the
    // class name is used.
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    if (hooks != nullptr && component.IsDerivedFrom(ClassID::MonoBehaviour))
    {
        if (Object* script = hooks->getComponentScript(component))
            return std::string(script->GetName()) + " (Script)";
    }
    return GetObjectClassName(&component);
}

void AppendDependant(std::string& dependants, const std::string& name)
{
    // The separator goes before each name but the first, so two dependants read "A, B".
    if (!dependants.empty())
        dependants += ", ";
    dependants += name;
}

// Whether the engine class of entry b needs the component: the component derives from a class
// that b requires, and no other component of that class remains on the game object.
bool EngineEntryDependsOn(GameObject& gameObject, int32_t entryClassID, Component& component)
{
    for (int32_t required : GetRequiredComponentClasses(entryClassID))
    {
        // The count is taken while the component is still attached, so it includes the component
        // itself. If an entry requires Collider and the object holds a box and a sphere collider,
        // the count is 2 and either may go; once one is left the count is 1 and its removal is
        // refused.
        if (component.IsDerivedFrom(required) && gameObject.CountDerivedComponents(required) <= 1)
            return true;
    }
    return false;
}

// The same for the classes a script component's script class lists as required.
bool ScriptEntryDependsOn(GameObject& gameObject, Component& entry, Component& component)
{
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    MonoClass* scriptClass = hooks != nullptr ? hooks->getComponentScriptClass(entry) : nullptr;
    // Without hooks this is null too, so a true result guarantees that hooks are installed and
    // that the entry has a script class. TryRemoveComponent relies on both when it builds the
    // dependant's name.
    if (scriptClass == nullptr)
        return false;
    std::vector<MonoClass*> required;
    hooks->getRequiredComponents(scriptClass, required);
    for (MonoClass* klass : required)
    {
        if (ComponentIsOfManagedClass(component, klass) && CountComponentsOfManagedClass(gameObject, klass) <= 1)
            return true;
    }
    return false;
}

// The name becomes the game object's name and colliderName is added as a component by name;
// meshName appears only in the warning of CreatePrimitive.
struct PrimitiveShape
{
    const char* name;
    const char* colliderName;
    const char* meshName;
};

// CreatePrimitive uses the kind as the index, so the rows must keep the order of the kind
// constants, from sphere to plane.
constexpr PrimitiveShape kPrimitiveShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},      {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};

constexpr const char* kPrimitiveMaterialName = "Default-Diffuse.mat";

// AddComponent, with the script classes being added further out.
Component* AddComponentInChain(GameObject& gameObject, int32_t classID, Object* script, std::string* error,
                               const ScriptChain* chain)
{
    const std::string& className = ClassIDToName(classID);
    if (!IsComponentClass(classID))
    {
        SetError(error,
                 FormatToString("Can't add component because '%s' is not derived from Component.", className.c_str()));
        return nullptr;
    }
    // The test covers the class itself and what FindComponentByClassID accepts for it, and runs
    // before requirements are added, so a refused duplicate brings no new components with it.
    if (!AllowsMultipleComponents(classID) && HoldsComponentDerivedFrom(gameObject, classID))
    {
        SetError(error, FormatToString("Can't add component '%s' to %s because such a component is already added "
                                       "to the game object!",
                                       className.c_str(), gameObject.GetName()));
        return nullptr;
    }
    // Requirements go in before the component itself, so they are present when it awakes. On
    // failure error is left as it was, since AddRequiredComponent has already logged the refusal.
    if (!AddMissingRequiredClasses(gameObject, classID, chain))
        return nullptr;
    if (classID == ClassID::MonoBehaviour)
    {
        // Must precede AddScriptRequiredComponents, which takes the script by reference: an empty
        // refusal proves the script is not null.
        const std::string refusal = ScriptRefusal(script);
        if (!refusal.empty())
        {
            SetError(error, refusal);
            return nullptr;
        }
        AddScriptRequiredComponents(gameObject, *script, chain);
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, FormatToString("Cannot add component of type '%s' because it is abstract. Add component of "
                                       "type that is derived from '%s' instead.",
                                       className.c_str(), className.c_str()));
        return nullptr;
    }
    return CreateAndAddComponent(gameObject, classID, script, error);
}
} // namespace

Component* AddComponent(GameObject& gameObject, int32_t classID, Object* script, std::string* error)
{
    return AddComponentInChain(gameObject, classID, script, error, nullptr);
}

// Makes no check of duplicates, requirements or abstract classes; AddComponentInChain does those
// before calling.
Component* CreateAndAddComponent(GameObject& gameObject, int32_t classID, Object* script, std::string* error)
{
    // The cast gives null both when nothing was produced and when the object is not a component,
    // so one test covers the two cases.
    Component* component = dynamic_pptr_cast<Component*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    if (component == nullptr)
    {
        SetError(error, FormatToString("Can't add component because the component '%s' can't be produced.",
                                       ClassIDToName(classID).c_str()));
        return nullptr;
    }
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (component->IsDerivedFrom(ClassID::MonoBehaviour))
    {
        // The script is set after the component is attached but before the second Reset and the
        // awake call, so both of these run with the script in place.
        if (ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks()))
            hooks->setComponentScript(*component, script);
    }
    // Unlike the first Reset, this one runs with the component attached to its game object and any
    // script set. The awake call follows the resets so that it sees the reset state.
    component->Reset();
    component->ResetFromContext();
    component->PostLoadAwake(kAwakeCreatedFromCode);
    component->SetDirty();
    return component;
}

Component* AddComponentFromName(GameObject& gameObject, const char* name, std::string* error)
{
    // A null name becomes an empty one, since a std::string must not be built from a null pointer.
    std::string className = name != nullptr ? name : "";
    // "VorixEngine.BoxCollider" is looked up as "BoxCollider". The script lookup further down uses
    // the shortened name as well.
    if (BeginsWith(className, kEngineNamePrefix))
        className.erase(0, std::strlen(kEngineNamePrefix));
    const int32_t classID = StringToClassID(className);
    // Engine components win over scripts of the same name. A registered class that is not a
    // component does not end the search; a script may still carry that name.
    if (classID != -1 && IsComponentClass(classID))
        return AddComponent(gameObject, classID, nullptr, error);
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    if (Object* script = hooks != nullptr ? hooks->findScriptByClassName(className) : nullptr)
        return AddComponent(gameObject, ClassID::MonoBehaviour, script, error);
    // Reached when neither lookup gave a component; the id tells an unknown name from a known
    // class of the wrong kind.
    if (classID == -1)
        SetError(error, FormatToString("Can't add component because class '%s' doesn't exist!", className.c_str()));
    else
        SetError(error,
                 FormatToString("Can't add component because '%s' is not derived from Component.", className.c_str()));
    return nullptr;
}

GameObject* CreateGameObject(const std::string& name, std::initializer_list<const char*> componentNames)
{
    GameObject* gameObject =
        dynamic_pptr_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    // The object is reset, named, awoken and activated before the first component arrives, so
    // components are added to an active game object.
    gameObject->Reset();
    gameObject->SetName(name.c_str());
    gameObject->PostLoadAwake(kAwakeCreatedFromCode);
    gameObject->Activate();
    for (const char* componentName : componentNames)
    {
        std::string error;
        // A component that cannot be added is logged and skipped, so a returned object may lack
        // some of the requested components. Names are handled in list order, and later ones see
        // what earlier ones added.
        if (AddComponentFromName(*gameObject, componentName, &error) == nullptr)
            ErrorString(error, gameObject->GetInstanceID());
    }
    return gameObject;
}

bool TryRemoveComponent(Component& component, DeactivateOperation operation, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without a game object has no dependants; this reports success without removing
    // anything and leaves error untouched.
    if (gameObject == nullptr)
        return true;
    std::string dependants;
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* entry = gameObject->GetComponentPtrAtIndex(i);
        // The component must not be counted as its own dependant, or one whose class requires a
        // base it derives from would block its own removal.
        if (entry == nullptr || entry == &component)
            continue;
        const int32_t entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        // All entries are examined before deciding, so that the refusal can list each dependant
        // found. A script component is tested both for its engine class and for its script class.
        if (EngineEntryDependsOn(*gameObject, entryClassID, component))
            AppendDependant(dependants, ClassIDToName(entryClassID));
        if (IsScriptComponentEntry(entryClassID) && ScriptEntryDependsOn(*gameObject, *entry, component))
            AppendDependant(dependants, hooks->getClassName(hooks->getComponentScriptClass(*entry)) + " (Script)");
    }
    if (!dependants.empty())
    {
        SetError(error, FormatToString("Can't remove %s because %s depends on it",
                                       RemovalDisplayName(component).c_str(), dependants.c_str()));
        return false;
    }
    // Success clears any text left in error by an earlier call.
    SetError(error, std::string());
    gameObject->RemoveComponent(&component, operation);
    return true;
}

bool CanAddRequiredComponent(GameObject& gameObject, int32_t classID, std::string* error)
{
    // An abstract requirement cannot be created, and choosing among its derived classes is left to
    // the caller, so the refusal lists the candidates as "'A' or 'B'".
    if (!IsAbstractClass(classID))
        return true;
    std::vector<int32_t> concrete;
    Object::FindAllDerivedClasses(classID, concrete, true);
    std::string names;
    for (int32_t derived : concrete)
    {
        if (!names.empty())
            names += " or ";
        names += FormatToString("'%s'", ClassIDToName(derived).c_str());
    }
    SetError(error, FormatToString("Adding component failed. Add required component of type %s to the game object "
                                   "'%s' first.",
                                   names.c_str(), gameObject.GetName()));
    return false;
}

bool ComponentIsOfManagedClass(Component& component, MonoClass* klass)
{
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    // Without hooks or with a null class the answer is false, so the search and count loops above
    // find nothing instead of failing.
    return hooks != nullptr && klass != nullptr && hooks->componentIsOfManagedClass(component, klass);
}

bool AllowsMultipleComponents(int32_t classID)
{
    return GetComponentRequirementTable().AllowsMultipleComponents(classID);
}

const std::set<int32_t>& GetRequiredComponentClasses(int32_t classID)
{
    return GetComponentRequirementTable().GetRequiredClasses(classID);
}

void ResetAndAwakeObject(Object& object)
{
    // The same sequence that ends CreateAndAddComponent, but with the default awake mode, as the
    // object already exists.
    object.Reset();
    object.ResetFromContext();
    object.PostLoadAwake(kAwakeDefault);
    object.SetDirty();
}

GameObject* CreatePrimitive(int32_t kind)
{
    // The range test guards the table index below; a kind outside it gives null without a message.
    if (kind < kPrimitiveSphere || kind > kPrimitivePlane)
        return nullptr;
    const PrimitiveShape& shape = kPrimitiveShapes[kind];
    // The mesh filter is listed first, so it is already attached when the collider is created.
    GameObject* gameObject = CreateGameObject(shape.name, {"MeshFilter", shape.colliderName, "MeshRenderer"});
    if (gameObject == nullptr)
        return nullptr;
    // Mesh filters and renderers cannot take a mesh or a material yet: both stay unset.
    WarningString(FormatToString("%s: the built-in mesh \"%s\" and material \"%s\" are not assigned, mesh filters "
                                 "and renderers cannot hold them yet.",
                                 shape.name, shape.meshName, kPrimitiveMaterialName),
                  gameObject->GetInstanceID());
    // Found through the base class, so one call serves all the shapes. The collider was first
    // reset before the mesh renderer was added; this repeats it with the object complete. The
    // lookup is null when the collider could not be added.
    if (Component* collider = gameObject->FindComponentByClassID(ClassID::Collider))
        ResetAndAwakeObject(*collider);
    return gameObject;
}

Object* GetBuiltinMesh(const std::string& name)
{
    return GetBuiltinResourceManager().GetResource(ClassID::Mesh, name);
}
