// Sets an object's serialized fields from a JSON object of the content description: each key
// names a field of the object's field list (a dotted path reaches a field inside a record),
// and the value is written into the field in place. Numbers, booleans, strings, records of
// numbers (vectors, colours, rectangles, quaternions) and references to named objects can be
// set; containers cannot. A transform's parent is set through its parent call, so the parent
// lists the child.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

class Object;
class Transform;
class TypeTree;

class JsonFieldSetter
{
public:
    // Answers the instance ID of the object the description names; 0 for an unknown name.
    using ReferenceResolver = std::function<int32_t(const std::string& name)>;

    explicit JsonFieldSetter(ReferenceResolver resolver) : m_Resolver(std::move(resolver)) {}

    // False with the reason in error when a key names no field, a value does not fit its
    // field, or the field cannot be set in place; fields set before the failure stay set.
    bool SetFields(Object& object, const nlohmann::json& fields, std::string& error) const;

private:
    bool Assign(Object& object, const TypeTree& node, const nlohmann::json& value, const std::string& path,
                std::string& error) const;
    bool AssignReference(Object& object, const TypeTree& node, int32_t instanceID, const std::string& path,
                         std::string& error) const;
    bool AssignFather(Transform& transform, int32_t instanceID, const std::string& path, std::string& error) const;
    bool AssignLeaf(char* field, const TypeTree& node, const nlohmann::json& value, const std::string& path,
                    std::string& error) const;
    bool AssignRecord(Object& object, const TypeTree& node, const nlohmann::json& value, const std::string& path,
                      std::string& error) const;

    ReferenceResolver m_Resolver;
};
