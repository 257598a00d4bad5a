// The reference-remapping backend: visits only the object references of a field list, hands
// each instance ID with the combined metaflags to an ID functor and, when writing back,
// stores the functor's answer. Its metaflag stack comes from the per-frame allocator, so it
// runs on the main thread only.
#pragma once

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class PPtrRemapTransfer : public TransferBase<PPtrRemapTransfer>
{
public:
    PPtrRemapTransfer(GenerateIDFunctor& functor, bool writeBack);
    PPtrRemapTransfer(const PPtrRemapTransfer&) = delete;
    PPtrRemapTransfer& operator=(const PPtrRemapTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    bool NeedsInstanceIDRemapping() const { return false; }

    GenerateIDFunctor& GetIDFunctor() { return *m_Functor; }
    bool WritesBack() const { return m_WriteBack; }
    // The flags in force: the top of the stack.
    TransferMetaFlags GetMetaFlags() const { return m_MetaFlags; }
    // Pushes flags combined with the flags in force.
    void PushMetaFlag(TransferMetaFlags metaFlags);
    void PopMetaFlag();

    void SetVersion(int) {}
    void Align() {}
    void TransferTypelessData(int32_t&, const char*, TransferMetaFlags = 0) {}
    template <class T> void TransferBasicData(T&, const char*, const char*, TransferMetaFlags) {}
    template <class TString> void TransferString(TString&, const char*, TransferMetaFlags) {}

    template <class T> void TransferPPtr(PPtr<T>& value, const char*, TransferMetaFlags metaFlags)
    {
        const int32_t remapped = Remap(value.GetInstanceID(), metaFlags);
        if (m_WriteBack)
            value.SetInstanceID(remapped);
    }
    // A re-pointed lazy reference is unresolved again.
    template <class T> void TransferPPtr(LazyPPtr<T>& value, const char*, TransferMetaFlags metaFlags)
    {
        const int32_t remapped = Remap(value.GetInstanceID(), metaFlags);
        if (m_WriteBack)
            value.SetInstanceID(remapped);
    }

    template <class TVector> void TransferVector(TVector& value, const char*, TransferMetaFlags metaFlags)
    {
        if constexpr (MayHoldReferences<typename TVector::value_type>())
        {
            ScopedMetaFlags scope(*this, metaFlags);
            for (auto& element : value)
                Transfer(element, "data");
        }
    }

    template <class TPair> void TransferPair(TPair& value, const char*, TransferMetaFlags metaFlags)
    {
        if constexpr (MayHoldReferences<TPair>())
        {
            ScopedMetaFlags scope(*this, metaFlags);
            Transfer(value.first, "first");
            Transfer(value.second, "second");
        }
    }

    template <class TMap> void TransferMap(TMap& value, const char*, TransferMetaFlags metaFlags)
    {
        if constexpr (MayHoldReferences<TMap>())
        {
            ScopedMetaFlags scope(*this, metaFlags);
            if constexpr (MayHoldReferences<typename TMap::key_type>())
                RemapMapWithReferenceKeys(value);
            else
                RemapMapValues(value);
        }
    }

    template <class T> void TransferNested(T& value, const char*, const char*, TransferMetaFlags metaFlags)
    {
        if constexpr (MayHoldReferences<T>())
        {
            ScopedMetaFlags scope(*this, metaFlags);
            SerializeTraits<T>::Transfer(value, *this);
        }
    }

private:
    // Pushes non-zero flags for the span of a field and pops them again.
    class ScopedMetaFlags
    {
    public:
        ScopedMetaFlags(PPtrRemapTransfer& transfer, TransferMetaFlags metaFlags)
            : m_Transfer(transfer), m_Pushed(metaFlags != 0)
        {
            if (m_Pushed)
                m_Transfer.PushMetaFlag(metaFlags);
        }
        ~ScopedMetaFlags()
        {
            if (m_Pushed)
                m_Transfer.PopMetaFlag();
        }
        ScopedMetaFlags(const ScopedMetaFlags&) = delete;
        ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;

    private:
        PPtrRemapTransfer& m_Transfer;
        bool m_Pushed;
    };

    int32_t Remap(int32_t instanceID, TransferMetaFlags metaFlags)
    {
        ScopedMetaFlags scope(*this, metaFlags);
        return m_Functor->GenerateInstanceID(instanceID, m_MetaFlags);
    }

    // Keys without references need no visit.
    template <class TMap> void RemapMapValues(TMap& value)
    {
        for (auto& entry : value)
            Transfer(entry.second, "second");
    }

    // Keys are const inside the map: remap copies of the entries and rebuild the map.
    template <class TMap> void RemapMapWithReferenceKeys(TMap& value)
    {
        std::vector<std::pair<typename TMap::key_type, typename TMap::mapped_type>> entries(value.begin(), value.end());
        for (auto& entry : entries)
        {
            Transfer(entry.first, "first");
            Transfer(entry.second, "second");
        }
        if (!m_WriteBack)
            return;
        value.clear();
        for (auto& entry : entries)
            value.insert(value.end(), std::move(entry));
    }

    // Doubles the stack's room; storage from the frame allocator is released by its reset.
    void GrowStack();

    GenerateIDFunctor* m_Functor;
    bool m_WriteBack;
    bool m_UsesFrameAllocator;
    uint32_t* m_Stack = nullptr;
    size_t m_StackSize = 0;
    size_t m_StackCapacity = 0;
    TransferMetaFlags m_MetaFlags = 0;
    // Off the main thread (a reported misuse) the stack lives on the heap instead.
    std::unique_ptr<uint32_t[]> m_HeapStack;
};
