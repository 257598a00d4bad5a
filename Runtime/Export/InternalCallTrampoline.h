// The outer frame of every internal call: the runtime calls the trampoline, which calls
// the native function. A managed exception requested inside (RaiseNullReferenceException
// and the like) unwinds the native function first, so every C++ destructor has run when
// the trampoline hands the exception to the runtime, which raises it on return.
#pragma once

#include <type_traits>

#include "Runtime/Mono/ManagedExceptions.h"

template <auto Function> struct InternalCallTrampoline;

template <class Result, class... Parameters, Result (*Function)(Parameters...)> struct InternalCallTrampoline<Function>
{
    static constexpr int kParameterCount = static_cast<int>(sizeof...(Parameters));

    static Result Call(Parameters... parameters)
    {
        try
        {
            return Function(parameters...);
        }
        catch (const ManagedExceptionRequest& request)
        {
            request.SetPending();
            if constexpr (!std::is_void_v<Result>)
                return Result{};
        }
    }

    static const void* Address() { return reinterpret_cast<const void*>(&Call); }
};
