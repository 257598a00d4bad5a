// Engine start-up and shutdown, the global and level managers, closing and finishing levels,
// and the mark-and-sweep unload of unused assets.
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/ScriptComponentHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kLastGlobalManager = ManagerContext::kFirstLevelManager - 1;
// The delayed calls that level loading and the unused-asset unload run.
constexpr int32_t kLevelLoadDelayedCallMask = 16;

// Hide flag 4: the object survives scene closing and is never unloaded.
constexpr int kDontUnloadHideFlag = kDontSave;

// The unload's mark byte.
constexpr uint8_t kMarkReached = 1 << 0;
constexpr uint8_t kMarkFinished = 1 << 1;
constexpr uint8_t kMarkScriptInstanceLost = 1 << 2;

// Without a running managed runtime there is no managed heap to collect.
void CollectManagedHeap()
{
    if (ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks()))
        hooks->collectManagedHeap();
}

bool HasDontUnloadFlag(const Object& object)
{
    return (object.GetHideFlags() & kDontUnloadHideFlag) != 0;
}

bool IsFinished(const Object& object)
{
    return (object.GetUnloadMark() & kMarkFinished) != 0;
}

bool IsScriptComponent(const Object& object)
{
    return object.IsDerivedFrom(ClassID::MonoBehaviour);
}

GameManager* PhysicsManagerIfExists()
{
    return LookupManagerFromContext(ManagerContext::kPhysicsManager);
}

std::vector<Object*> AllLoadedObjects()
{
    std::vector<Object*> objects;
    objects.reserve(Object::GetInstanceIDMap().GetSize());
    Object::GetInstanceIDMap().ForEach([&](int32_t, Object* object) { objects.push_back(object); });
    return objects;
}

void UnloadStreamUnlessRegistered(const std::string& pathName)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.IsRegisteredStream(pathName))
        manager.UnloadStream(pathName);
}

void DestroyLevelManagersOfTable()
{
    ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        GameManager* manager = context.m_Managers[slot];
        // The destructor empties every slot that holds the manager.
        if (manager != nullptr && manager->IsDerivedFrom(ClassID::LevelGameManager))
            DestroyObjectNow(manager);
    }
}

// The manager lock first, then the registry mutex: the order every thread takes them in.
// Destroying objects under the registry mutex detaches persistent ones from their files,
// which needs the manager lock; taking it afterwards would invert the order against the
// loading thread, which holds the manager lock while it produces objects.
class ManagerThenRegistryLock
{
public:
    ManagerThenRegistryLock() : m_Manager(GetPersistentManagerIfExists())
    {
        if (m_Manager != nullptr)
            m_Manager->Lock();
        Object::LockRegistry();
    }
    ~ManagerThenRegistryLock()
    {
        Object::UnlockRegistry();
        if (m_Manager != nullptr)
            m_Manager->Unlock();
    }
    ManagerThenRegistryLock(const ManagerThenRegistryLock&) = delete;
    ManagerThenRegistryLock& operator=(const ManagerThenRegistryLock&) = delete;

private:
    PersistentManager* m_Manager;
};

// The marking functor of the unload: every reference it is shown marks its object as
// reached; objects whose references still have to be visited wait on a stack. A reference
// never loads anything: only objects in the instance-ID map are marked.
class GarbageCollector : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags /*metaFlags*/) override
    {
        if (instanceID == 0)
            return instanceID;
        Object* object = InstanceIDToObject(instanceID);
        if (object != nullptr && (object->GetUnloadMark() & kMarkReached) == 0)
            Mark(*object);
        return instanceID;
    }

    void Mark(Object& object)
    {
        // Heavy assets (textures, meshes, scripts, ...) hold no references worth a visit.
        if (object.SkipsReferenceScan())
        {
            object.SetUnloadMark(object.GetUnloadMark() | kMarkReached | kMarkFinished);
            return;
        }
        object.SetUnloadMark(object.GetUnloadMark() | kMarkReached);
        m_Pending.push_back(&object);
    }

    // The scene shortcut: a scene game object's components are reached directly and its
    // transform hierarchy is not followed (every scene game object is a root of its own).
    void MarkRoots(const std::vector<Object*>& roots, bool sceneShortcut)
    {
        for (Object* root : roots)
        {
            if ((root->GetUnloadMark() & kMarkReached) != 0)
                continue;
            GameObject* gameObject = sceneShortcut ? dynamic_pptr_cast<GameObject*>(root) : nullptr;
            if (gameObject != nullptr && !gameObject->IsPersistent())
                MarkSceneGameObject(*gameObject);
            else
                Mark(*root);
        }
        VisitPending();
    }

private:
    void MarkSceneGameObject(GameObject& gameObject)
    {
        gameObject.SetUnloadMark(gameObject.GetUnloadMark() | kMarkReached | kMarkFinished);
        for (int index = 0; index < gameObject.GetComponentCount(); ++index)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(index);
            if (component == nullptr || (component->GetUnloadMark() & kMarkReached) != 0)
                continue;
            if (gameObject.GetComponentClassIDAtIndex(index) == ClassID::Transform)
                component->SetUnloadMark(component->GetUnloadMark() | kMarkReached | kMarkFinished);
            else
                Mark(*component);
        }
    }

    void VisitPending()
    {
        while (!m_Pending.empty())
        {
            Object* object = m_Pending.back();
            m_Pending.pop_back();
            PPtrRemapTransfer transfer(*this, false);
            object->VirtualTransferRemap(transfer);
            object->SetUnloadMark(object->GetUnloadMark() | kMarkReached | kMarkFinished);
        }
    }

    std::vector<Object*> m_Pending;
};

// Step 1 of the unload: clears the marks and sorts the loaded objects.
struct UnloadCandidates
{
    std::vector<Object*> roots;
    std::vector<Object*> wrapped;
    std::vector<int32_t> gameObjects;
};

UnloadCandidates CollectUnloadCandidates()
{
    UnloadCandidates candidates;
    for (Object* object : AllLoadedObjects())
    {
        object->SetUnloadMark(0);
        if (object->GetManagedHandle() != 0)
            candidates.wrapped.push_back(object);
        const bool isGameObject = object->IsDerivedFrom(ClassID::GameObject);
        if (isGameObject)
            candidates.gameObjects.push_back(object->GetInstanceID());
        if ((isGameObject && !object->IsPersistent()) || object->IsDerivedFrom(ClassID::AssetBundle) ||
            HasDontUnloadFlag(*object))
            candidates.roots.push_back(object);
    }
    const ManagerContext& context = GetManagerContext();
    for (GameManager* manager : context.m_Managers)
    {
        if (manager != nullptr)
            candidates.roots.push_back(manager);
    }
    return candidates;
}

// Steps 3 to 5: objects that scripts still hold stay loaded.
void MarkObjectsHeldByScripts(GarbageCollector& collector, const std::vector<Object*>& wrapped)
{
    std::vector<Object*> held;
    held.reserve(wrapped.size());
    for (Object* object : wrapped)
    {
        if (!(IsScriptComponent(*object) && IsFinished(*object)))
            held.push_back(object);
    }
    for (Object* object : held)
        object->MakeManagedWrapperWeak();
    CollectManagedHeap();
    for (Object* object : held)
    {
        const bool survived = object->MakeManagedWrapperStrong();
        if (survived && (object->GetUnloadMark() & kMarkReached) == 0)
            collector.Mark(*object);
        else if (!survived && IsScriptComponent(*object))
            object->SetUnloadMark(object->GetUnloadMark() | kMarkScriptInstanceLost);
    }
    collector.MarkRoots({}, false);
}

// Step 7: what becomes of each loaded object that survived step 6.
struct UnloadDecisions
{
    std::vector<int32_t> destroy;
    std::vector<int32_t> reload;
    std::vector<int32_t> unload;
};

bool HasLoadedGameObject(const Object& scriptComponent)
{
    const int32_t gameObjectID = static_cast<const Component&>(scriptComponent).GetGameObjectInstanceID();
    return gameObjectID != 0 && InstanceIDToObjectLocked(gameObjectID) != nullptr;
}

void DecideScriptComponent(Object& object, UnloadDecisions& decisions)
{
    const bool hasGameObject = HasLoadedGameObject(object);
    if (!hasGameObject && !IsFinished(object))
    {
        // An unused script object asset is unloaded, not destroyed: destroying would mark
        // it destroyed in its file, so it could never be loaded again in this run.
        (object.IsPersistent() ? decisions.unload : decisions.destroy).push_back(object.GetInstanceID());
    }
    else if ((object.GetUnloadMark() & kMarkScriptInstanceLost) != 0)
    {
        // A script component whose managed instance was collected is read again; a script
        // object asset is unloaded (the next dereference reads it with a fresh instance).
        if (hasGameObject)
            decisions.reload.push_back(object.GetInstanceID());
        else if (object.IsPersistent())
            decisions.unload.push_back(object.GetInstanceID());
        else
            decisions.destroy.push_back(object.GetInstanceID());
    }
}

UnloadDecisions DecideUnloads()
{
    UnloadDecisions decisions;
    for (Object* object : AllLoadedObjects())
    {
        if (IsScriptComponent(*object))
        {
            DecideScriptComponent(*object, decisions);
            continue;
        }
        if (IsFinished(*object))
            continue;
        if (object->IsDerivedFrom(ClassID::GameObject))
            ErrorString("Marking game object for unloading BUG", object->GetInstanceID());
        else
            decisions.unload.push_back(object->GetInstanceID());
    }
    return decisions;
}

void ReloadScriptComponent(Object& object)
{
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    Component* scriptComponent = dynamic_pptr_cast<Component*>(&object);
    if (hooks != nullptr && scriptComponent != nullptr)
        hooks->rebuildScriptInstance(*scriptComponent);
    GetPersistentManager().ReloadObjectFromDisk(object);
}

// Step 8. Objects are looked up again by ID: freeing one may have freed others it owned.
void ApplyUnloadDecisions(const UnloadDecisions& decisions)
{
    for (int32_t instanceID : decisions.destroy)
        DestroyObjectNow(InstanceIDToObjectLocked(instanceID));
    for (int32_t instanceID : decisions.reload)
    {
        if (Object* object = InstanceIDToObjectLocked(instanceID))
            ReloadScriptComponent(*object);
    }
    for (int32_t instanceID : decisions.unload)
    {
        Object* object = InstanceIDToObjectLocked(instanceID);
        // Without detaching: a persistent object keeps its instance ID in the remapper.
        if (object != nullptr && !HasDontUnloadFlag(*object))
            Object::DestructAndFree(object);
    }
}

// CloseScene's set: the scene's game objects and components and the assets made at run time.
std::vector<int32_t> CollectSceneObjects()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(ClassID::EditorExtension, &objects);
    std::vector<int32_t> scene;
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && !HasDontUnloadFlag(*object) && !object->IsDerivedFrom(ClassID::GameManager))
            scene.push_back(object->GetInstanceID());
    }
    return scene;
}

// DestroyAllObjectsOnQuit's passes; the caller holds the manager lock and the registry mutex.
void FreeGameObjectsOnQuit(bool keepDontUnload)
{
    std::vector<int32_t> gameObjects;
    Object::FindInstanceIDsOfClassID(ClassID::GameObject, &gameObjects);
    for (int32_t instanceID : gameObjects)
    {
        Object* object = InstanceIDToObjectLocked(instanceID);
        if (object != nullptr && !(keepDontUnload && HasDontUnloadFlag(*object)))
            DestroyGameObjectWithComponents(static_cast<GameObject*>(object));
    }
}

void FreeObjectsOnQuit(bool keepManagers, bool keepDontUnload)
{
    std::vector<int32_t> instanceIDs;
    for (Object* object : AllLoadedObjects())
        instanceIDs.push_back(object->GetInstanceID());
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObjectLocked(instanceID);
        if (object == nullptr || (keepManagers && object->IsDerivedFrom(ClassID::GameManager)) ||
            (keepDontUnload && HasDontUnloadFlag(*object)))
            continue;
        Object::DestructAndFree(object);
    }
}

void FreeManagersOfTableOnQuit()
{
    ManagerContext& context = GetManagerContext();
    PersistentManager* persistentManager = GetPersistentManagerIfExists();
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = context.m_Managers[slot];
        if (manager == nullptr)
            continue;
        if (persistentManager != nullptr)
            persistentManager->DetachObjectFromFile(manager->GetInstanceID(), PersistentManager::kDetachUnloadOnly);
        Object::DestructAndFree(manager);
        context.m_Managers[slot] = nullptr;
    }
}

// The current quality level again, without the expensive part, once a level is in.
void ApplyQualitySettingsAfterLoad()
{
    if (GameManager* quality = LookupManagerFromContext(ManagerContext::kQualitySettings))
        static_cast<QualitySettings*>(quality)->ApplySettings(-1, false);
}
} // namespace

// The loaded renderers and "Terrain" scripts of an additive level move their lightmap
// indices past the lightmaps the current level has already.
void ShiftLightmapIndices(const std::vector<int32_t>& instanceIDs, int32_t shift)
{
    if (shift == 0)
        return;
    Object* terrainScript = GetBuiltinResourceManager().GetResource(ClassID::MonoScript, "Terrain");
    ScriptComponentHooks* scriptHooks = IfInstalled(GetScriptComponentHooks());
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr)
            continue;
        GetLevelLoadHooks().shiftLightmapIndex(*object, shift);
        if (terrainScript == nullptr || scriptHooks == nullptr || !IsScriptComponent(*object))
            continue;
        Component& component = static_cast<Component&>(*object);
        if (scriptHooks->getComponentScript(component) != terrainScript)
            continue;
        MessageData data = MessageData::FromInt(shift);
        SendMessageToComponent(component, GetEngineMessages().shiftLightmapIndex, &data);
    }
}

LevelLoadHooks& GetLevelLoadHooks()
{
    static LevelLoadHooks hooks;
    return hooks;
}

void ResetInput()
{
}

bool InitializeEngine(ClassRegistrationFunction registerClasses)
{
    registerClasses();
    InitializeAllClasses();
    GetMessageHandler().Initialize();
    GetManagerContext().InitializeClassIDs();
    TagManager::RegisterDefaultTagsAndLayers();
    // The temporary render-buffer manager and the GUI manager, which holds the GUI state, are
    // created by the player right after this, above this library.
    GetLevelLoadHooks().createIdentityTransform();
    return true;
}

bool InitializeEngineGraphics(bool /*shaderSystem*/)
{
    static bool initialized = false;
    if (initialized)
        return true;
    initialized = true;
    GetLevelLoadHooks().initShaderSystem();
    RunClassInitCallbacks();
    GameObject::InitializeMessageHandlers();
    GetBuiltinResourceManager().RegisterBuiltinResources();
    // The default shader lives in the materials library above this one; it is loaded on first
    // use (Shader::GetDefault), by the first material drawn without a shader of its own.
    return true;
}

std::string PreloadGlobalManagers(const std::string& pathName)
{
    static constexpr int kPreloadedSlots[] = {ManagerContext::kPlayerSettings, ManagerContext::kInputManager,
                                              ManagerContext::kBuildSettings, ManagerContext::kRenderManager,
                                              ManagerContext::kQualitySettings};
    ManagerContext& context = GetManagerContext();
    for (int slot : kPreloadedSlots)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        // A manager class that is not part of this engine cannot be stored in the file.
        if (classID == -1)
            continue;
        const int32_t instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(pathName, slot + 1);
        Object* object = PPtrDereference(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(classID))
            return FormatToString("Could not preload global game manager #%i", slot);
        context.m_Managers[slot] = static_cast<GameManager*>(object);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& pathName)
{
    ManagerContext& context = GetManagerContext();
    PersistentManager& persistentManager = GetPersistentManager();
    for (int slot = 0; slot <= kLastGlobalManager; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            context.m_Managers[slot] = nullptr;
            continue;
        }
        const int32_t storedClassID = persistentManager.GetClassIDAtPath(pathName, slot + 1);
        if (storedClassID == -1 || !Object::IsDerivedFromClassID(storedClassID, ClassID::GlobalGameManager))
        {
            context.m_Managers[slot] = CreateDefaultManager(classID);
            continue;
        }
        Object* object = PPtrDereference(persistentManager.GetInstanceIDFromPathAndFileID(pathName, slot + 1));
        if (object == nullptr || !object->IsDerivedFrom(classID))
            return FormatToString("Could not load global game manager #%i\n", slot);
        context.m_Managers[slot] = static_cast<GameManager*>(object);
    }
    const std::string report = ValidateManagers();
    if (!report.empty())
        return FormatToString("PlayerLoadGlobalManagers: %s\n", report.c_str());
    persistentManager.ReserveStartupInstanceIDs();
    return std::string();
}

GameManager* CreateDefaultManager(int32_t classID)
{
    Object* object = Object::Produce(classID, 0, nullptr, kCreateObjectDefault);
    GameManager* manager = dynamic_pptr_cast<GameManager*>(object);
    if (manager == nullptr)
    {
        DestroyObjectNow(object);
        return nullptr;
    }
    manager->Reset();
    manager->PostLoadAwake(kAwakeDefault);
    manager->SetName(ClassIDToName(classID).c_str());
    return manager;
}

std::string ValidateManagers()
{
    std::vector<Object*> managers;
    Object::FindObjectsOfClassID(ClassID::GameManager, &managers);
    ManagerContext& context = GetManagerContext();
    std::string report;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        GameManager* previous = context.m_Managers[slot];
        context.m_Managers[slot] = nullptr;
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        GameManager* found = nullptr;
        bool previousFound = false;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFrom(classID))
            {
                found = static_cast<GameManager*>(manager);
                previousFound = previousFound || found == previous;
                ++count;
            }
        }
        if (count == 1)
            context.m_Managers[slot] = found;
        else if (slot <= kLastGlobalManager)
            report += (count == 0 ? " Missing " : " Too many instances of ") + ClassIDToName(classID);
        else if (count > 1)
            // A level that brought several managers of a kind keeps the one LoadManagersOfFile
            // chose (it reported them): the per-manager getters assume a level slot is filled.
            context.m_Managers[slot] = previousFound ? previous : found;
    }
    return report;
}

void LoadManagersOfFile(const std::vector<int32_t>& managerInstanceIDs)
{
    for (int32_t instanceID : managerInstanceIDs)
    {
        // 0 stands for an object that was loaded already; there is nothing to integrate.
        if (instanceID != 0 && dynamic_pptr_cast<GameManager*>(PPtrDereference(instanceID)) == nullptr)
            ErrorString("manager == NULL");
    }
    std::vector<Object*> managers;
    Object::FindObjectsOfClassID(ClassID::GameManager, &managers);
    std::map<int32_t, std::vector<GameManager*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetClassID()].push_back(static_cast<GameManager*>(manager));

    ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        context.m_Managers[slot] = nullptr;
        auto found = byClass.find(classID);
        if (found == byClass.end())
        {
            context.m_Managers[slot] = CreateDefaultManager(classID);
            continue;
        }
        if (found->second.size() > 1)
            ErrorString("Multiple managers are loaded of type: " + ClassIDToName(classID));
        context.m_Managers[slot] = found->second.front();
    }
}

void CloseScene()
{
    // The cameras' culling state refers to the scene's renderers.
    GetPlayerHooks().flushCullers();
    const std::vector<int32_t> scene = CollectSceneObjects();
    for (int32_t instanceID : scene)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object != nullptr && object->IsDerivedFrom(ClassID::GameObject))
            DestroyObjectNow(object);
    }
    for (int32_t instanceID : scene)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    DestroyLevelManagersOfTable();
    if (GameManager* physics = PhysicsManagerIfExists())
        physics->SceneClosed();
    if (!CollectSceneObjects().empty())
        ErrorString("Some objects were not cleaned up when closing the scene");
}

void FinishLoadLevel(const std::string& pathName, const std::vector<int32_t>& managerInstanceIDs)
{
    ResetInput();
    LoadManagersOfFile(managerInstanceIDs);
    GetPersistentManager().IntegrateAllThreadLoadedObjects();
    UnloadStreamUnlessRegistered(pathName);
    ValidateManagers();
    UnloadUnusedAssetsNow();
    CleanupAfterLevelLoad();
    ApplyQualitySettingsAfterLoad();
}

void FinishLoadMainData(const std::vector<int32_t>& managerInstanceIDs)
{
    ResetInput();
    DestroyLevelManagersOfTable();
    LoadManagersOfFile(managerInstanceIDs);
    GetPersistentManager().IntegrateAllThreadLoadedObjects();
    UnloadStreamUnlessRegistered("mainData");
    if (GameManager* physics = PhysicsManagerIfExists())
        physics->PostLoadAwake(kAwakeDefault);
    GetDelayedCallManager().Update(kLevelLoadDelayedCallMask);
    ApplyQualitySettingsAfterLoad();
}

void FinishLoadLevelAdditive(const std::string& pathName, const std::vector<int32_t>* instanceIDs)
{
    if (instanceIDs != nullptr)
        GetLevelLoadHooks().mergeAdditiveLightmaps(*instanceIDs);
    UnloadStreamUnlessRegistered(pathName);
}

void CleanupAfterLevelLoad()
{
    const PlayerHooks& hooks = GetPlayerHooks();
    hooks.flushTextMeshCaches();
    // The screen becomes the render target again and every render texture releases its surfaces.
    hooks.releaseAllRenderTextures();
    // Level loading may have changed device state behind the device's cache.
    GetLevelLoadHooks().invalidateDeviceState();
    CollectManagedHeap();
    hooks.updateAllParticleSystems();
    hooks.updateDirtyRenderers();
    if (GameManager* physics = PhysicsManagerIfExists())
        physics->PostLoadAwake(kAwakeDefault);
    GetDelayedCallManager().Update(kLevelLoadDelayedCallMask);
}

void UnloadUnusedAssetsNow()
{
    // The loading thread must be parked (its operation finished or waiting for its main-thread
    // step): the walks below see only the instance-ID map, which this thread alone changes.
    AssertMsg(Thread::CurrentThreadIsMainThread(), "UnloadUnusedAssetsNow runs on the main thread only");

    UnloadCandidates candidates = CollectUnloadCandidates();
    GarbageCollector collector;
    collector.MarkRoots(candidates.roots, true);
    MarkObjectsHeldByScripts(collector, candidates.wrapped);

    ManagerThenRegistryLock lock;
    const size_t loadedBefore = Object::GetInstanceIDMap().GetSize();
    for (int32_t instanceID : candidates.gameObjects)
    {
        Object* gameObject = InstanceIDToObjectLocked(instanceID);
        if (gameObject != nullptr && !IsFinished(*gameObject))
            DestroyGameObjectWithComponents(static_cast<GameObject*>(gameObject));
    }
    ApplyUnloadDecisions(DecideUnloads());
    const size_t loadedAfter = Object::GetInstanceIDMap().GetSize();
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 static_cast<int>(loadedBefore - loadedAfter), static_cast<int>(loadedAfter));
    if (PersistentManager* persistentManager = GetPersistentManagerIfExists())
        persistentManager->UnloadUnusedStreams();
}

void DestroyAllObjectsOnQuit()
{
    ManagerThenRegistryLock lock;
    FreeGameObjectsOnQuit(true);
    FreeGameObjectsOnQuit(false);
    const PlayerHooks& hooks = GetPlayerHooks();
    hooks.flushTextMeshCaches();
    // The temporary textures go with the grab pass's texture among them.
    hooks.destroyTemporaryRenderTextures();
    FreeObjectsOnQuit(true, true);
    FreeObjectsOnQuit(true, false);
    FreeManagersOfTableOnQuit();
    FreeObjectsOnQuit(false, false);
    GetLevelLoadHooks().clearMaterialPropertySheets();
    // Screenshots are written on the main thread (captureScreenshotIfRequested), so there is
    // no screenshot thread to wait for.
}

void CleanupEngineOnQuit()
{
    GetPlayerHooks().flushTextMeshCaches();
    DestroyAllObjectsOnQuit();
    MessageIdentifier::FreeRegisteredMessages();
    RunClassCleanupCallbacks();
    // The error shader, the render-buffer manager and the GUI manager with the GUI state go
    // with the player (PlayerShutdown), after this.
}
