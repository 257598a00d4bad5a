// The data-folder writer: objects placed in named files at local IDs, written through the
// persistent manager so that references across the files are stored as (file, local ID).
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>

namespace
{
// The global managers take local IDs 1 to 17 of "mainData"; other objects follow them.
constexpr int32_t kFirstMainDataObjectID = ManagerContext::kFirstLevelManager + 1;

// Collects objects per file in memory and writes them in one go. Add records every placement
// twice, in m_Files (file order and local IDs) and in m_FileOfObject (instance ID to file);
// Create, the manager methods, AddGameObject and AddComponent all end up there. Write registers
// the placements with the persistent manager, writes the files and finishes in FreeObjects, which
// destroys the objects and empties both containers, so pointers handed out earlier must not be
// used after it.
const std::string& EmptyPathName()
{
    // FileOf returns a reference, so the string it gives for an unplaced object has to outlive the
    // call.
    static const std::string empty;
    return empty;
}
} // namespace

DataFolderWriter::~DataFolderWriter()
{
    FreeObjects();
}

bool DataFolderWriter::IsLocalIDTaken(const std::string& pathName, int32_t localID) const
{
    // A file that has not been named yet has no entry, so all its IDs count as free;
    // AddGlobalManagers relies on this when "mainData" does not exist yet.
    for (const auto& [name, file] : m_Files)
    {
        if (name == pathName)
            return IsLocalIDTaken(file, localID);
    }
    return false;
}

bool DataFolderWriter::IsLocalIDTaken(const FileContents& file, int32_t localID) const
{
    return std::any_of(file.objects.begin(), file.objects.end(),
                       [localID](const PlacedObject& placed) { return placed.localID == localID; });
}

int32_t DataFolderWriter::Add(const std::string& pathName, Object& object, int32_t localID)
{
    auto found = std::find_if(m_Files.begin(), m_Files.end(), [&](const auto& file) { return file.first == pathName; });
    if (found == m_Files.end())
    {
        FileContents contents;
        // Automatic IDs start behind the global manager slots here, so objects added before
        // AddGlobalManagers do not occupy the managers' IDs. In other files they start at 1.
        if (pathName == kMainData)
            contents.nextLocalID = kFirstMainDataObjectID;
        m_Files.emplace_back(pathName, contents);
        // emplace_back may move the vector's storage, so the iterator is taken again.
        found = std::prev(m_Files.end());
    }
    FileContents& file = found->second;
    // An object can be placed once in the whole writer, not once per file, because m_FileOfObject
    // keeps a single path for each instance ID.
    if (m_FileOfObject.count(object.GetInstanceID()) != 0 || (localID != 0 && IsLocalIDTaken(file, localID)))
    {
        ErrorString(FormatToString("Object %d can not be placed in \"%s\" at local ID %d: it is placed already or the "
                                   "ID is taken.",
                                   object.GetInstanceID(), pathName.c_str(), localID));
        return 0;
    }
    if (localID == 0)
    {
        // IDs chosen by the caller do not move the counter, so it may run into them. With 1 and 2
        // taken that way and nextLocalID at 1, the loop stops at 3, the object gets 3 and the
        // counter is left at 4.
        while (IsLocalIDTaken(file, file.nextLocalID))
            ++file.nextLocalID;
        localID = file.nextLocalID++;
    }
    file.objects.push_back(PlacedObject{object.GetInstanceID(), localID});
    m_FileOfObject[object.GetInstanceID()] = pathName;
    return localID;
}

Object* DataFolderWriter::Create(int32_t classID, const std::string& pathName, int32_t localID)
{
    Object* object = Object::Produce(classID, 0, nullptr, kCreateObjectDefault);
    if (object == nullptr)
    {
        ErrorString(FormatToString("An object of class %d can not be made for \"%s\".", classID, pathName.c_str()));
        return nullptr;
    }
    object->Reset();
    if (Add(pathName, *object, localID) == 0)
    {
        // The refused object was not recorded, so FreeObjects would not find it; it has to be
        // destroyed here.
        DestroyObjectNow(object);
        return nullptr;
    }
    return object;
}

void DataFolderWriter::AddGlobalManagers(const std::vector<int>& slotsLeftEmpty)
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kFirstLevelManager; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        const int32_t localID = slot + 1;
        const bool leftEmpty = std::find(slotsLeftEmpty.begin(), slotsLeftEmpty.end(), slot) != slotsLeftEmpty.end();
        // An ID that is in use keeps its object, which is how a manager placed beforehand survives
        // and why a second call makes no duplicates.
        if (classID != -1 && !leftEmpty && !IsLocalIDTaken(kMainData, localID))
            Create(classID, kMainData, localID);
    }
}

bool DataFolderWriter::AddLevelManagers(const std::string& levelPathName)
{
    // Only global managers ("mainData" holds them too) may come before the level managers.
    for (const auto& [pathName, file] : m_Files)
    {
        if (pathName != levelPathName)
            continue;
        for (const PlacedObject& placed : file.objects)
        {
            // The check runs over the file before anything is created, so a refusal leaves the
            // file as it was. An object that no longer exists is refused like one of a foreign
            // class.
            Object* object = InstanceIDToObject(placed.instanceID);
            if (object == nullptr || !object->IsDerivedFrom(ClassID::GlobalGameManager))
            {
                ErrorString("The level managers of \"" + levelPathName + "\" must come before its other objects.");
                return false;
            }
        }
    }
    const ManagerContext& context = GetManagerContext();
    for (int slot = ManagerContext::kFirstLevelManager; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        // No local ID is passed, so Add hands out rising IDs and the slot order becomes the ID
        // order in the file.
        if (classID != -1)
            Create(classID, levelPathName);
    }
    return true;
}

GameObject* DataFolderWriter::AddGameObject(const std::string& pathName, const std::string& name, Transform* parent,
                                            bool active)
{
    GameObject* gameObject = Create<GameObject>(pathName);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->SetName(name.c_str());
    // Create has just recorded the game object's file, which AddComponent needs to look up. In an
    // empty level file the game object gets local ID 1 and its transform 2.
    Transform* transform = AddComponent<Transform>(*gameObject);
    if (transform != nullptr && parent != nullptr)
        transform->SetParent(parent, false);
    // Activated while only the transform is there, so the stored flag says active while the
    // components added later are never awoken in the writer.
    if (active)
        gameObject->Activate();
    return gameObject;
}

Component* DataFolderWriter::AddComponent(GameObject& gameObject, int32_t classID)
{
    Object* object = Create(classID, FileOf(gameObject));
    Component* component = dynamic_pptr_cast<Component*>(object);
    if (component == nullptr)
    {
        // Create has already logged its own failure, so only an object of the wrong kind is
        // reported here.
        if (object != nullptr)
            ErrorString(FormatToString("Class %d is not a component.", classID));
        return nullptr;
    }
    gameObject.AddComponentInternal(component);
    return component;
}

const std::string& DataFolderWriter::FileOf(const Object& object) const
{
    auto found = m_FileOfObject.find(object.GetInstanceID());
    // AddComponent passes this reference on to Add, which inserts into the same map. That works
    // because std::map insertions leave references to existing entries valid; the reference ends
    // when FreeObjects clears the map.
    return found != m_FileOfObject.end() ? found->second : EmptyPathName();
}

int32_t DataFolderWriter::InstanceIDAt(const std::string& pathName, int32_t localID) const
{
    for (const auto& [name, file] : m_Files)
    {
        if (name != pathName)
            continue;
        for (const PlacedObject& placed : file.objects)
        {
            if (placed.localID == localID)
                return placed.instanceID;
        }
    }
    return 0;
}

bool DataFolderWriter::Write()
{
    PersistentManager& manager = GetPersistentManager();
    // After the first failure the && skips all further manager calls, while the loops run out and
    // the cleanup below still happens.
    bool written = true;
    for (const auto& [pathName, file] : m_Files)
    {
        for (const PlacedObject& placed : file.objects)
            written = written && manager.MakeObjectPersistent(placed.instanceID, pathName, placed.localID);
    }
    for (const auto& [pathName, file] : m_Files)
    {
        std::vector<std::pair<Object*, int32_t>> objects;
        objects.reserve(file.objects.size());
        for (const PlacedObject& placed : file.objects)
            objects.emplace_back(InstanceIDToObject(placed.instanceID), placed.localID);
        written = written && manager.WriteFile(pathName, objects);
    }
    // Runs after a failure too, so a failed Write can not be repeated: the files would have to be
    // assembled again.
    FreeObjects();
    return written;
}

// Shared by Write and the destructor. After Write both containers are empty, so the destructor's
// call finds nothing to do.
void DataFolderWriter::FreeObjects()
{
    // Detached without marking their files: the written files stay readable in this run.
    PersistentManager* manager = GetPersistentManagerIfExists();
    // Without a persistent manager there is nothing to detach from, but the objects are still
    // destroyed below.
    if (manager != nullptr)
    {
        for (const auto& [instanceID, pathName] : m_FileOfObject)
            manager->DetachObjectFromFile(instanceID, PersistentManager::kDetachUnloadOnly);
    }
    // Game objects first: they take their components and child game objects with them.
    for (const auto& [instanceID, pathName] : m_FileOfObject)
    {
        // Looked up by ID at each step instead of through a kept pointer, since a child may
        // already have gone with its parent earlier in this loop.
        Object* object = InstanceIDToObject(instanceID);
        if (object != nullptr && object->IsDerivedFrom(ClassID::GameObject))
            DestroyObjectNow(object);
    }
    // The second pass is for objects that belong to no game object, such as managers and script
    // assets. IDs are resolved afresh because the first pass has destroyed components whose
    // entries are still in the map.
    for (const auto& [instanceID, pathName] : m_FileOfObject)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    m_FileOfObject.clear();
    m_Files.clear();
}
