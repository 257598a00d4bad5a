// How a value type takes part in the transfer scheme: the kinds the backends handle
// themselves (basic numbers, strings, arrays, pairs, maps, references) and the traits of
// nested value types (type name, field list, whether an array of them is one block copy).
#pragma once

#include "Runtime/BaseClasses/LazyPPtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Nested value types: a struct with a member `template <class TransferFunction> void
// Transfer(TransferFunction&)` and `static const char* GetTypeString()`. Types whose field
// list lives outside them (the math types) specialise this template.
template <class T> struct SerializeTraits
{
    static const char* GetTypeString()
    {
        static_assert(
            requires { T::GetTypeString(); },
            "a transferred struct needs static GetTypeString() and a Transfer template");
        return T::GetTypeString();
    }
    // The memory image of a value is its stored form on a little-endian host, so an array
    // of them is read and written as one block copy.
    static constexpr bool kIsPlain = false;
    // Stored bytes of one value; 0 when they vary or are not known.
    static constexpr int32_t kStoredSize = 0;
    static constexpr bool kMayHoldReferences = true;
    // Added to the metaflags of the value's type-tree node.
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = 0;

    template <class TransferFunction> static void Transfer(T& value, TransferFunction& transfer)
    {
        value.Transfer(transfer);
    }
};

// The basic types of the format and their default type names.
template <class T>
inline constexpr bool kIsBasicTransferType =
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
    std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T> constexpr const char* BasicTransferTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "UInt8";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "SInt16";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "UInt16";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, uint32_t>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else
        return "double";
}

template <class T> struct IsTransferString : std::false_type
{
};
template <class Traits, class Allocator>
struct IsTransferString<std::basic_string<char, Traits, Allocator>> : std::true_type
{
};

template <class T> struct IsTransferVector : std::false_type
{
};
template <class T, class Allocator> struct IsTransferVector<std::vector<T, Allocator>> : std::true_type
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element storage to transfer");
};

template <class T> struct IsTransferPair : std::false_type
{
};
template <class First, class Second> struct IsTransferPair<std::pair<First, Second>> : std::true_type
{
};

template <class T> struct IsTransferMap : std::false_type
{
};
template <class Key, class Value, class Compare, class Allocator>
struct IsTransferMap<std::map<Key, Value, Compare, Allocator>> : std::true_type
{
};

template <class T> struct IsTransferReference : std::false_type
{
};
template <class T> struct IsTransferReference<PPtr<T>> : std::true_type
{
};
template <class T> struct IsTransferReference<LazyPPtr<T>> : std::true_type
{
};

// Arrays of T are one block copy: plain values on a little-endian host. Bools are read one
// by one so that a stored byte other than 0 and 1 never lands in a bool.
template <class T> constexpr bool CanTransferArrayInBulk()
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    else if constexpr (kIsBasicTransferType<T>)
        return !std::is_same_v<T, bool>;
    else if constexpr (IsTransferString<T>::value || IsTransferVector<T>::value || IsTransferPair<T>::value ||
                       IsTransferMap<T>::value || IsTransferReference<T>::value)
        return false;
    else
        return SerializeTraits<T>::kIsPlain;
}

// Arrays of single bytes are aligned to 4 after their bytes.
template <class T> inline constexpr bool kIsByteArrayElement = kIsBasicTransferType<T> && sizeof(T) == 1;

// The fewest bytes one stored T can take; bounds the element counts read from data.
template <class T> constexpr int64_t MinimumStoredSize()
{
    if constexpr (kIsBasicTransferType<T>)
        return sizeof(T);
    else if constexpr (IsTransferString<T>::value || IsTransferVector<T>::value || IsTransferMap<T>::value)
        return 4;
    else if constexpr (IsTransferPair<T>::value)
        return MinimumStoredSize<typename T::first_type>() + MinimumStoredSize<typename T::second_type>();
    else if constexpr (IsTransferReference<T>::value)
        return 8;
    else
        return std::max<int64_t>(1, SerializeTraits<T>::kStoredSize);
}

// Whether a T can contain an object reference; the remap backend skips what cannot.
template <class T> constexpr bool MayHoldReferences()
{
    if constexpr (kIsBasicTransferType<T> || IsTransferString<T>::value)
        return false;
    else if constexpr (IsTransferVector<T>::value)
        return MayHoldReferences<typename T::value_type>();
    else if constexpr (IsTransferPair<T>::value)
        return MayHoldReferences<typename T::first_type>() || MayHoldReferences<typename T::second_type>();
    else if constexpr (IsTransferMap<T>::value)
        return MayHoldReferences<typename T::key_type>() || MayHoldReferences<typename T::mapped_type>();
    else if constexpr (IsTransferReference<T>::value)
        return true;
    else
        return SerializeTraits<T>::kMayHoldReferences;
}
