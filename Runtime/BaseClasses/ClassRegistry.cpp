// The class registry tables: callbacks by class ID, class information ordered by ID,
// names, and the derived-class matrix that answers class-tree questions in O(1) (the
// query itself is inline in Object).
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/BaseClasses/BitVector.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace
{
// Holds the records of all registered classes in one shared set of tables and answers look-ups by
// ID and by name. Callbacks are stored first; InitializeAllClasses runs the register callbacks,
// which enter the class records, then builds the ancestor matrix from those records and hands its
// words to Object. Init and cleanup callbacks run in separate passes over the same callback table,
// and the cleanup pass ends by freeing it.
struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback init = nullptr;
    ClassCallback cleanup = nullptr;

    bool IsTaken() const { return registerClass != nullptr || init != nullptr || cleanup != nullptr; }
};

struct RegistryTables
{
    std::vector<ClassCallbacks> callbacks;
    // Map entries keep their address when others are added, so parent pointers and classesByID can
    // point straight into it. Its ascending order also puts the highest ID last.
    std::map<int32_t, ClassInfo> classes;
    // The entries of classes indexed by class ID, for the look-up of every object made;
    // null where no class is registered. Negative IDs are only in the map.
    std::vector<const ClassInfo*> classesByID;
    // Byte-wise, case-sensitive order; transparent, so a look-up by a C string builds no string.
    std::map<std::string, int32_t, std::less<>> names;
    // One past the highest ID the next matrix build covers; 0 means it is still to be derived.
    int32_t maxClassID = 0;
    // The class count the matrix was built for; 0 until InitializeAllClasses.
    int32_t matrixClassCount = 0;
    // Bit (class x maxClassID + base) is set when the class is the base or derives from it.
    BitVector derived;
};

// Inlined: every class look-up asks for the tables.
[[gnu::always_inline]] inline RegistryTables& Tables()
{
    // Built on the first call, so a registration that runs during static initialization finds the
    // tables ready.
    static RegistryTables tables;
    return tables;
}

bool IsCoveredByMatrix(const RegistryTables& tables, int32_t classID)
{
    return classID >= 0 && classID < tables.matrixClassCount;
}

// Walks each class's parent chain and sets one bit per ancestor, the class itself included. With
// max 4, class 3 deriving from 1 and 1 from 0, row 3 starts at bit 12 and gets bits 15, 13 and 12.
void BuildDerivedMatrix()
{
    RegistryTables& tables = Tables();
    tables.matrixClassCount = tables.maxClassID;
    const size_t max = static_cast<size_t>(tables.matrixClassCount);
    tables.derived.ResizeAndClear(max * max);
    for (const auto& [classID, info] : tables.classes)
    {
        // A negative ID or one at or past the limit has no row, and its index would fall outside
        // the bits.
        if (!IsCoveredByMatrix(tables, classID))
            continue;
        for (const ClassInfo* base = &info; base != nullptr; base = base->parent)
        {
            // An ancestor outside the matrix is skipped, but the walk goes on to the parents above
            // it.
            if (IsCoveredByMatrix(tables, base->classID))
                tables.derived.Set(static_cast<size_t>(classID) * max + static_cast<size_t>(base->classID));
        }
    }
}
} // namespace

void CreateClassRegistryTables()
{
    Tables();
}

void RegisterClassCallbacks(int32_t classID, ClassCallback registerClass, ClassCallback init, ClassCallback cleanup)
{
    if (classID < 0)
        return;
    std::vector<ClassCallbacks>& callbacks = Tables().callbacks;
    if (callbacks.size() < static_cast<size_t>(classID) + 1)
        callbacks.resize(static_cast<size_t>(classID) + 1);
    ClassCallbacks& entry = callbacks[static_cast<size_t>(classID)];
    if (entry.IsTaken())
        FatalErrorString(FormatToString("ClassID: %d is already registered. ClassID's have to be unique", classID));
    entry = {registerClass, init, cleanup};
}

void RegisterClassInfo(int32_t classID, int32_t parentClassID, const char* name, size_t size, ObjectFactory factory,
                       bool isAbstract)
{
    RegistryTables& tables = Tables();
    // The first registration wins, which lets a class be entered early by a derived class and
    // again by its own callback.
    if (tables.classes.count(classID) != 0)
        return;
    ClassInfo& info = tables.classes[classID];
    // Resolved once, here: a parent entered later would leave this pointer null, which is why
    // RegisterClassInfoOf enters the parent first.
    info.parent = FindClassInfo(parentClassID);
    info.factory = factory;
    info.classID = classID;
    info.name = name;
    info.size = size;
    info.isAbstract = isAbstract;
    tables.names[info.name] = classID;
    if (classID >= 0)
    {
        if (tables.classesByID.size() <= static_cast<size_t>(classID))
            tables.classesByID.resize(static_cast<size_t>(classID) + 1, nullptr);
        // Slots skipped by the resize stay null, which FindClassInfo returns as not registered.
        tables.classesByID[static_cast<size_t>(classID)] = &info;
    }
}

void InitializeAllClasses()
{
    RegistryTables& tables = Tables();
    for (size_t classID = 0; classID < tables.callbacks.size(); ++classID)
    {
        if (ClassCallback registerClass = tables.callbacks[classID].registerClass)
            registerClass();
    }

    // Read only after the callbacks, since they fill the map. An empty map gives -1, hence a limit
    // of 0 and an empty matrix.
    const int32_t highest = tables.classes.empty() ? -1 : tables.classes.rbegin()->first;
    // A limit set beforehand is kept even when too small. With highest ID 10, a limit of 0 becomes
    // 11, while a preset 8 stays 8, logs the error and leaves IDs 8 to 10 out of the matrix.
    if (tables.maxClassID == 0)
        tables.maxClassID = highest + 1;
    else if (tables.maxClassID <= highest)
        ErrorString("ms_MaxClassID < (--gRTTI.end ())->first + 1");
    BuildDerivedMatrix();
    // Object gets a raw pointer into the bit storage, so it must be taken after the build, which
    // may reallocate that storage.
    Object::ms_DerivedClassWords = tables.derived.GetWords();
    Object::ms_DerivedClassCount = static_cast<uint32_t>(std::max(tables.matrixClassCount, 0));
}

void RunClassInitCallbacks()
{
    const std::vector<ClassCallbacks>& callbacks = Tables().callbacks;
    for (size_t classID = 0; classID < callbacks.size(); ++classID)
    {
        if (ClassCallback init = callbacks[classID].init)
            init();
    }
}

void RunClassCleanupCallbacks()
{
    std::vector<ClassCallbacks>& callbacks = Tables().callbacks;
    for (size_t classID = 0; classID < callbacks.size(); ++classID)
    {
        if (ClassCallback cleanup = callbacks[classID].cleanup)
            cleanup();
    }
    // Swapping with a temporary releases the memory, which clear() would keep. Class records and
    // names remain usable.
    std::vector<ClassCallbacks>().swap(callbacks);
}

// Non-negative IDs cost one array read; negative ones go through the map. Neither path inserts an
// entry for an unknown ID.
const ClassInfo* FindClassInfo(int32_t classID)
{
    const RegistryTables& tables = Tables();
    if (classID >= 0)
        return static_cast<size_t>(classID) < tables.classesByID.size() ? tables.classesByID[size_t(classID)] : nullptr;
    const std::map<int32_t, ClassInfo>& classes = tables.classes;
    auto found = classes.find(classID);
    return found == classes.end() ? nullptr : &found->second;
}

int32_t GetParentClassID(int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->parent == nullptr)
        return 0;
    return info->parent->classID;
}

const std::string& ClassIDToName(int32_t classID)
{
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : empty;
}

int32_t ClassNameToClassID(const char* name)
{
    // A string_view must not be built from a null pointer, so null is answered as an unknown name.
    if (name == nullptr)
        return -1;
    const auto& names = Tables().names;
    auto found = names.find(std::string_view(name));
    return found == names.end() ? -1 : found->second;
}

int32_t StringToClassID(const std::string& name)
{
    const auto& names = Tables().names;
    auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

// Takes effect at the next InitializeAllClasses; a matrix already built keeps the count it was
// built for.
void SetMaxClassID(int32_t maxClassID)
{
    Tables().maxClassID = maxClassID;
}

int32_t GetMaxClassID()
{
    return Tables().maxClassID;
}

// Object's own class-tree operations live beside the tables they read.

void Object::RegisterClass()
{
    // The ID -1 stands for no parent, so the parent pointer stays null and ends every walk up the
    // chain.
    RegisterClassInfo(ClassID::Object, -1, "Object", sizeof(Object), nullptr, true);
}

// Appends to out without clearing it, in ascending class ID order. It scans every registered
// class, so its cost grows with the registry and not with the number of matches.
void Object::FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract)
{
    for (const auto& [classID, info] : Tables().classes)
    {
        if (onlyNonAbstract && info.isAbstract)
            continue;
        if (IsDerivedFromClassID(classID, baseClassID))
            out.push_back(classID);
    }
}
