// Sets the fields of a script component's managed instance from a JSON object of the content
// description: numbers, booleans, texts, enumerations (by number), records of numbers
// (vectors, colours, rectangles), engine objects named by the description, serializable
// classes of the game (an object of their fields by name), and arrays of any of those.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class MonoBehaviour;

class ScriptFieldSetter
{
public:
    // Answers the instance ID of the object the description names, preferring one of the
    // engine class (0: any); 0 for an unknown name.
    using ReferenceResolver = std::function<int32_t(const std::string& name, int32_t classID)>;

    explicit ScriptFieldSetter(ReferenceResolver resolver) : m_Resolver(std::move(resolver)) {}

    // False with the reason in error when the behaviour has no instance, a key names no field
    // of its class or a value does not fit its field.
    bool SetFields(MonoBehaviour& behaviour, const nlohmann::json& fields, std::string& error) const;

private:
    bool SetObjectFields(MonoObject* instance, const nlohmann::json& fields, const std::string& path,
                         std::string& error) const;
    bool MakeNested(MonoClass* klass, const nlohmann::json& value, MonoObject*& reference, const std::string& path,
                    std::string& error) const;
    // The value made for a field or an array element of the type; for value types it is
    // written to storage and null is answered.
    bool MakeValue(MonoType* type, const nlohmann::json& value, void* storage, MonoObject*& reference,
                   const std::string& path, std::string& error) const;
    bool MakeRecord(MonoClass* klass, const nlohmann::json& value, void* storage, const std::string& path,
                    std::string& error) const;
    bool MakeArray(MonoType* type, const nlohmann::json& value, MonoObject*& reference, const std::string& path,
                   std::string& error) const;

    ReferenceResolver m_Resolver;
};
