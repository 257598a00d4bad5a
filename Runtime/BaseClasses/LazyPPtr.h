// A lazily resolved object reference (a component's game object, a game object's
// components, a transform's father and children): one word holding 0, the resolved
// object pointer, or the target's instance ID tagged with bit 0 until first use.
// Instance IDs are even and object pointers aligned, so bit 0 tells the two apart.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"

template <class T> class LazyPPtr
{
public:
    LazyPPtr() = default;
    LazyPPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}
    LazyPPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    // Stores the ID unresolved; readers of serialized data and remapping use this.
    void SetInstanceID(int32_t instanceID) { m_Word = instanceID == 0 ? 0 : Encode(instanceID); }

    int32_t GetInstanceID() const
    {
        if (m_Word == 0 || !IsResolved())
            return Decode(m_Word);
        return reinterpret_cast<T*>(m_Word)->GetInstanceID();
    }

    bool IsResolved() const { return (m_Word & kUnresolvedTag) == 0; }
    // The pointer held once resolved (possibly null); only valid while IsResolved().
    T* GetResolved() const { return reinterpret_cast<T*>(m_Word); }

    // On first use dereferences the ID and keeps the result, possibly null, so an ID that
    // cannot be loaded is not asked for again.
    T* Resolve() const
    {
        if (!IsResolved())
            m_Word = reinterpret_cast<uintptr_t>(PPtr<T>::FromInstanceID(Decode(m_Word)).Dereference());
        return reinterpret_cast<T*>(m_Word);
    }

    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

private:
    static constexpr uintptr_t kUnresolvedTag = 1;

    // IDs can be negative: widen with the sign, then tag.
    static uintptr_t Encode(int32_t instanceID)
    {
        return static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | kUnresolvedTag;
    }
    static int32_t Decode(uintptr_t word)
    {
        return static_cast<int32_t>(static_cast<intptr_t>(word & ~kUnresolvedTag));
    }

    // Resolving caches the pointer in place, also through const access.
    mutable uintptr_t m_Word = 0;
};
