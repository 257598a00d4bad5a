// Sets an object's serialized fields from a JSON object of the content description: each key
// names a field of the object's field list (a dotted path reaches a field inside a record).
// Numbers, booleans, texts, records (a JSON array of their parts in order, or an object of
// some of them by name), lists (a JSON array; entries past the stored ones start from zero),
// maps (a list of {"first", "second"}, or an object when the keys are texts) and references
// to named objects (null for none; a game object named for a component field gives its
// component of that class) can be set. A transform's "m_Father" places it in the
// hierarchy; its children follow from their own fathers.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

class Object;

class JsonFieldSetter
{
public:
    // Answers the instance ID of the object the description names, preferring one of the
    // class (0: any); 0 for an unknown name.
    using ReferenceResolver = std::function<int32_t(const std::string& name, int32_t classID)>;
    using NameResolver = std::function<int32_t(const std::string& name)>;

    explicit JsonFieldSetter(ReferenceResolver resolver) : m_Resolver(std::move(resolver)) {}
    explicit JsonFieldSetter(NameResolver resolver)
        : m_Resolver([resolver = std::move(resolver)](const std::string& name, int32_t) { return resolver(name); })
    {
    }

    // False with the reason in error when a key names no field or a value does not fit its
    // field; the object then keeps every field as it was (but a father already set).
    bool SetFields(Object& object, const nlohmann::json& fields, std::string& error) const;

private:
    ReferenceResolver m_Resolver;
};
