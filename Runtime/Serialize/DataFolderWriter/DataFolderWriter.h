// Assembles the serialized files of a data folder from objects made in memory ("mainData"
// with the global managers, level files with their level managers and scene, shared-asset
// files) and writes them with the engine's own writer through the persistent manager.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

class Component;
class GameObject;
class Transform;

class DataFolderWriter
{
public:
    static constexpr const char* kMainData = "mainData";
    static constexpr const char* kFirstLevel = "level0";
    static constexpr const char* kFirstSharedAssets = "sharedassets0.assets";

    DataFolderWriter() = default;
    // Frees what was made and not written.
    ~DataFolderWriter();
    DataFolderWriter(const DataFolderWriter&) = delete;
    DataFolderWriter& operator=(const DataFolderWriter&) = delete;

    // Places the object in the file at the local ID, or at the file's next free one (0).
    // The writer owns the object from then on. Answers the local ID, 0 when it is taken.
    int32_t Add(const std::string& pathName, Object& object, int32_t localID = 0);
    // A new object of the class with its defaults (Reset), placed as Add does; null for a
    // class that cannot be produced.
    Object* Create(int32_t classID, const std::string& pathName, int32_t localID = 0);
    template <class T> T* Create(const std::string& pathName, int32_t localID = 0)
    {
        return static_cast<T*>(Create(T::GetClassIDStatic(), pathName, localID));
    }

    // A default object of every registered global manager class, at local ID slot + 1 of
    // "mainData", for the slots that hold nothing yet and are not listed to stay empty.
    // Place a manager of your own at its local ID before calling this to replace the default.
    void AddGlobalManagers(const std::vector<int>& slotsLeftEmpty = {});
    // A default object of every registered level manager class at the file's next local IDs,
    // in slot order; false when the file holds objects other than global managers already,
    // since readers find the level managers ahead of the first other object.
    bool AddLevelManagers(const std::string& levelPathName);

    // A game object with a transform, placed in the file, under the parent when given;
    // stored active unless asked otherwise.
    GameObject* AddGameObject(const std::string& pathName, const std::string& name, Transform* parent = nullptr,
                              bool active = true);
    // A new component of the class on the game object, in the game object's file. It is not
    // awoken: the writer only stores it.
    Component* AddComponent(GameObject& gameObject, int32_t classID);
    template <class T> T* AddComponent(GameObject& gameObject)
    {
        return static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic()));
    }

    // Makes every placed object persistent first, so references between the files are
    // written as (file, local ID), then writes each file. The objects are freed from memory
    // afterwards (their files do not remember them, so reading a file makes fresh objects).
    bool Write();

    const std::string& FileOf(const Object& object) const;
    // The instance ID of the object placed at the local ID of the file; 0 when none.
    int32_t InstanceIDAt(const std::string& pathName, int32_t localID) const;

private:
    struct PlacedObject
    {
        int32_t instanceID;
        int32_t localID;
    };
    struct FileContents
    {
        std::vector<PlacedObject> objects;
        int32_t nextLocalID = 1;
    };

    bool IsLocalIDTaken(const std::string& pathName, int32_t localID) const;
    bool IsLocalIDTaken(const FileContents& file, int32_t localID) const;
    void FreeObjects();

    // In the order the files were first named.
    std::vector<std::pair<std::string, FileContents>> m_Files;
    std::map<int32_t, std::string> m_FileOfObject;
};
