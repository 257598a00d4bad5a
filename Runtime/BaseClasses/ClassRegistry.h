// The class registry: for every engine class its persistent ID, parent, name, size,
// factory and abstract flag, the per-class register/init/cleanup callbacks, and the
// helpers each class uses to enter itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "Runtime/Utilities/BaseAllocator.h"

class Object;

// How an object is being created; constructors and the producer act on it.
enum ObjectCreationMode : int32_t
{
    // Main thread: the object enters the instance-ID map at once.
    kCreateObjectDefault = 0,
    // Loading thread: the object enters the map when the main thread integrates it.
    kCreateObjectFromNonMainThread = 1,
    // Cloning and copying, with the registry mutex already held by the caller.
    kCreateObjectDefaultNoLock = 2,
};

using ObjectFactory = Object* (*)(BaseAllocator& allocator, ObjectCreationMode mode);
using ClassCallback = void (*)();

struct ClassInfo
{
    const ClassInfo* parent = nullptr;
    ObjectFactory factory = nullptr;
    int32_t classID = 0;
    std::string name;
    size_t size = 0;
    bool isAbstract = false;
};

// Stores the callbacks of a class ID, growing the table as needed. A second registration
// of one ID is reported and replaces the earlier callbacks.
void RegisterClassCallbacks(int32_t classID, ClassCallback registerClass, ClassCallback init, ClassCallback cleanup);
// Enters a class; nothing when the ID is already registered.
void RegisterClassInfo(int32_t classID, int32_t parentClassID, const char* name, size_t size, ObjectFactory factory,
                       bool isAbstract);

// Creates the empty class map, name map and matrix storage.
void CreateClassRegistryTables();
// Calls every engine class's registration in the fixed engine order.
void RegisterAllClasses();
// Runs the register callbacks in class-ID order and builds the derived-class matrix.
void InitializeAllClasses();
void RunClassInitCallbacks();
// Runs the cleanup callbacks in class-ID order, then frees the callback table.
void RunClassCleanupCallbacks();

const ClassInfo* FindClassInfo(int32_t classID);
// 0 when the class has no parent or is not registered.
int32_t GetParentClassID(int32_t classID);
// A shared empty string for an unregistered ID.
const std::string& ClassIDToName(int32_t classID);
// -1 for an unregistered name; names compare exactly.
int32_t ClassNameToClassID(const char* name);
int32_t StringToClassID(const std::string& name);

// The number of class IDs the derived-class matrix covers (0: derive it from the registry).
void SetMaxClassID(int32_t maxClassID);
int32_t GetMaxClassID();

// Allocates a T from the allocator and constructs it; abstract classes yield nothing. A class
// that keeps its objects together declares static BaseAllocator& GetObjectPool(), which then
// takes the requests made of the default allocator.
template <class T> Object* ProduceObjectOf(BaseAllocator& allocator, ObjectCreationMode mode)
{
    if constexpr (T::IsAbstractStatic())
    {
        return nullptr;
    }
    else
    {
        if constexpr (requires { T::GetObjectPool(); })
        {
            BaseAllocator& pool = T::GetObjectPool();
            if (&allocator == &GetDefaultAllocator())
                if (void* memory = pool.Allocate(sizeof(T)))
                    return new (memory) T(&pool, mode);
        }
        void* memory = allocator.Allocate(sizeof(T));
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(&allocator, mode);
    }
}

// The body of T::RegisterClass: enters the parent first when it is missing, then T.
template <class T> void RegisterClassInfoOf()
{
    using Parent = typename T::Super;
    if (FindClassInfo(Parent::GetClassIDStatic()) == nullptr)
        Parent::RegisterClass();
    RegisterClassInfo(T::GetClassIDStatic(), Parent::GetClassIDStatic(), T::GetClassStringStatic(), sizeof(T),
                      &ProduceObjectOf<T>, T::IsAbstractStatic());
}

// A class's registration function: its register callback plus optional init and cleanup.
template <class T> int32_t RegisterClassCallbacksOf(ClassCallback init = nullptr, ClassCallback cleanup = nullptr)
{
    RegisterClassCallbacks(T::GetClassIDStatic(), &T::RegisterClass, init, cleanup);
    return T::GetClassIDStatic();
}

// Declares a class's identity in the registry. Used as the first line of every engine
// class: VORIX_OBJECT_CLASS(Camera, Behaviour). Leaves the access at public.
// clang-format off
#define VORIX_OBJECT_CLASS_WITH_ID(ClassName, ParentName, classIDValue, abstractValue)                                \
public:                                                                                                               \
    using Super = ParentName;                                                                                         \
    static constexpr int32_t GetClassIDStatic() { return classIDValue; }                                              \
    static constexpr const char* GetClassStringStatic() { return #ClassName; }                                        \
    static constexpr bool IsAbstractStatic() { return abstractValue; }                                                \
    int32_t GetClassID() const override { return classIDValue; }                                                      \
    static void RegisterClass() { RegisterClassInfoOf<ClassName>(); }

#define VORIX_OBJECT_CLASS(ClassName, ParentName)                                                                     \
    VORIX_OBJECT_CLASS_WITH_ID(ClassName, ParentName, ClassID::ClassName, false)
#define VORIX_ABSTRACT_OBJECT_CLASS(ClassName, ParentName)                                                            \
    VORIX_OBJECT_CLASS_WITH_ID(ClassName, ParentName, ClassID::ClassName, true)
// clang-format on
