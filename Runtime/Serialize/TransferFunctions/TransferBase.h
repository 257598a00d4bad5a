// The part every transfer backend shares: one Transfer call for every kind of field, which
// hands the field to the backend's operation for its kind, and the named leaf transfers.
#pragma once

#include "Runtime/Serialize/TransferFunctions/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <type_traits>

// Derived provides TransferBasicData, TransferString, TransferVector, TransferPair,
// TransferMap, TransferPPtr (plain and lazy references) and TransferNested.
template <class Derived> class TransferBase
{
public:
    template <class T> void Transfer(T& value, const char* name, TransferMetaFlags metaFlags = 0)
    {
        Derived& self = static_cast<Derived&>(*this);
        if constexpr (kIsBasicTransferType<T>)
            self.TransferBasicData(value, name, BasicTransferTypeName<T>(), metaFlags);
        else if constexpr (IsTransferString<T>::value)
            self.TransferString(value, name, metaFlags);
        else if constexpr (IsTransferVector<T>::value)
            self.TransferVector(value, name, metaFlags);
        else if constexpr (IsTransferPair<T>::value)
            self.TransferPair(value, name, metaFlags);
        else if constexpr (IsTransferMap<T>::value)
            self.TransferMap(value, name, metaFlags);
        else if constexpr (IsTransferReference<T>::value)
            self.TransferPPtr(value, name, metaFlags);
        else
            self.TransferNested(value, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }

    // A basic value or nested value recorded under another type name than its default.
    template <class T>
    void TransferWithTypeString(T& value, const char* name, const char* typeString, TransferMetaFlags metaFlags = 0)
    {
        Derived& self = static_cast<Derived&>(*this);
        if constexpr (kIsBasicTransferType<T>)
        {
            self.TransferBasicData(value, name, typeString, metaFlags);
        }
        else
        {
            static_assert(!IsTransferString<T>::value && !IsTransferVector<T>::value && !IsTransferPair<T>::value &&
                              !IsTransferMap<T>::value && !IsTransferReference<T>::value,
                          "only basic and nested values take a type-name override");
            self.TransferNested(value, name, typeString, metaFlags);
        }
    }

    // Leaves under each type name of the format.
    void TransferInt(int32_t& value, const char* name, TransferMetaFlags flags = 0) { Leaf(value, name, "int", flags); }
    void TransferSInt32(int32_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "SInt32", flags);
    }
    void TransferUnsignedInt(uint32_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "unsigned int", flags);
    }
    void TransferUInt32(uint32_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "UInt32", flags);
    }
    void TransferFloat(float& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "float", flags);
    }
    void TransferDouble(double& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "double", flags);
    }
    void TransferSInt16(int16_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "SInt16", flags);
    }
    void TransferUInt16(uint16_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "UInt16", flags);
    }
    void TransferBool(bool& value, const char* name, TransferMetaFlags flags = 0) { Leaf(value, name, "bool", flags); }
    void TransferChar(char& value, const char* name, TransferMetaFlags flags = 0) { Leaf(value, name, "char", flags); }
    void TransferUInt8(uint8_t& value, const char* name, TransferMetaFlags flags = 0)
    {
        Leaf(value, name, "UInt8", flags);
    }

private:
    template <class T> void Leaf(T& value, const char* name, const char* typeName, TransferMetaFlags flags)
    {
        static_cast<Derived&>(*this).TransferBasicData(value, name, typeName, flags);
    }
};

// Shorthand for the common case of a field transferred under its own member name.
#define TRANSFER(field) transfer.Transfer(field, #field)
