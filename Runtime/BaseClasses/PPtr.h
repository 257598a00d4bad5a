// A plain object reference: the target's instance ID, dereferenced through the
// instance-ID map and, for objects of files not loaded yet, the persistent manager.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/Object.h"

template <class T> class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int32_t instanceID)
    {
        PPtr pptr;
        pptr.m_InstanceID = instanceID;
        return pptr;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }

    // Null for no reference, for an object that cannot be loaded, and for an object
    // that is not a T.
    T* Dereference() const
    {
        Object* object = PPtrDereference(m_InstanceID);
        if constexpr (std::is_same_v<T, Object>)
            return object;
        else
            return dynamic_pptr_cast<T*>(object);
    }

    operator T*() const { return Dereference(); }
    T* operator->() const { return Dereference(); }
    T& operator*() const { return *Dereference(); }

private:
    // 0 for no object.
    int32_t m_InstanceID = 0;
};
