// The two containers that map names to objects in data files: the resource manager (the
// game's resource folder, a global manager read from the main data file, looked up by
// lower-case path) and the built-in resource manager (the engine's own resources in the
// built-in resources file, looked up by file name and class).
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

// A multimap is stored exactly like a map: "map" of "pair" {first, second}, in key order.
template <class Key, class Value, class Compare, class Allocator>
struct IsTransferMap<std::multimap<Key, Value, Compare, Allocator>> : std::true_type
{
};

class ResourceManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    VORIX_DECLARE_OBJECT_SERIALIZE()

public:
    // Lower-case paths to objects; one path may name several objects, kept in file order.
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode) {}

    bool SkipsReferenceScan() const override { return true; }

    // The entries stored under the path, lower-cased first; keys compare exactly.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // For the data builder, which fills the container before writing it.
    Container& GetContainer() { return m_Container; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Container m_Container;
};

ResourceManager& GetResourceManager();

class BuiltinResourceManager
{
public:
    static constexpr const char* kResourcePath = "Library/vorix default resources";

    // Registers the engine's table of built-in resources in the built-in resources file.
    void RegisterBuiltinResources();
    // The file is opened only when a resource is first used.
    void RegisterResource(int32_t localID, const char* name, const char* className);
    // The first entry of that name whose class derives from the class and that loads; names
    // are case-sensitive. Null when none.
    Object* GetResource(int32_t classID, const std::string& name);
    template <class T> T* GetResource(const std::string& name)
    {
        return static_cast<T*>(GetResource(T::GetClassIDStatic(), name));
    }

    const std::string& GetResourcePath() const { return m_ResourcePath; }

    // The local ID of the engine table's entry of that name and class name, for the tool that
    // writes the built-in resources file; 0 when the table has none.
    static int32_t FindBuiltinLocalID(const std::string& name, const std::string& className);

private:
    struct Resource
    {
        int32_t classID;
        int32_t localID;
        int32_t instanceID;
    };

    void RegisterFileID(int32_t localID, const char* name);

    std::string m_ResourcePath;
    // Entries of one name stay in registration order.
    std::multimap<std::string, Resource> m_Resources;
    std::set<int32_t> m_RegisteredLocalIDs;
};

BuiltinResourceManager& GetBuiltinResourceManager();
