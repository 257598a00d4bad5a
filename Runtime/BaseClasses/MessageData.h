// The value sent with a message: its parameter type and one value wide enough for a
// pointer (an integer, a bool, a float's bits, an engine object or a record).
#pragma once

#include <bit>
#include <cstdint>

#include "Runtime/BaseClasses/MessageIdentifier.h"

class Object;

struct MessageData
{
    // The message's parameter type, or 0 when no value is sent.
    int32_t parameterType = 0;
    intptr_t value = 0;

    static MessageData FromInt(int32_t number) { return {IntParameter, number}; }
    static MessageData FromBool(bool flag) { return {BoolParameter, flag ? 1 : 0}; }
    static MessageData FromFloat(float number) { return {FloatParameter, std::bit_cast<int32_t>(number)}; }
    // parameterType is the object's class ID as the message declares it (1, 2, 56).
    static MessageData FromObject(Object* object, int32_t parameterType)
    {
        return {parameterType, reinterpret_cast<intptr_t>(object)};
    }
    // The controller-hit and collision records.
    static MessageData FromPointer(void* record, int32_t parameterType)
    {
        return {parameterType, reinterpret_cast<intptr_t>(record)};
    }

    int32_t GetInt() const { return static_cast<int32_t>(value); }
    bool GetBool() const { return value != 0; }
    float GetFloat() const { return std::bit_cast<float>(static_cast<int32_t>(value)); }
    Object* GetObject() const { return reinterpret_cast<Object*>(value); }
    void* GetPointer() const { return reinterpret_cast<void*>(value); }
};
