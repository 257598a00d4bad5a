// Sets serialized fields of an object from the content description through the object's
// type tree: every stored field of fixed size records its place inside the object.
#include "tools/DataBuilder/JsonFieldSetter.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
using Json = nlohmann::json;

bool IsReference(const TypeTree& node)
{
    return node.m_Type.rfind("PPtr<", 0) == 0;
}

// The references of an object in transfer order: counts them, or replaces the one at an index.
class ReferenceVisitor : public GenerateIDFunctor
{
public:
    ReferenceVisitor(int target, int32_t replacement) : m_Target(target), m_Replacement(replacement) {}

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        return m_Visited++ == m_Target ? m_Replacement : instanceID;
    }

    int GetVisited() const { return m_Visited; }

private:
    int m_Target;
    int32_t m_Replacement;
    int m_Visited = 0;
};

// The place of the target among the references that lie inside the object itself, in
// transfer order.
int ReferenceOrdinal(const TypeTree& node, const TypeTree& target, int& counted, bool& found)
{
    if (&node == &target)
    {
        found = true;
        return counted;
    }
    if (IsReference(node))
    {
        if (node.m_ByteOffset >= 0)
            ++counted;
        return -1;
    }
    for (const TypeTree& child : node.m_Children)
    {
        const int ordinal = ReferenceOrdinal(child, target, counted, found);
        if (found)
            return ordinal;
    }
    return -1;
}

int CountInObjectReferences(const TypeTree& node)
{
    if (IsReference(node))
        return node.m_ByteOffset >= 0 ? 1 : 0;
    int count = 0;
    for (const TypeTree& child : node.m_Children)
        count += CountInObjectReferences(child);
    return count;
}

const TypeTree& RootOf(const TypeTree& node)
{
    const TypeTree* root = &node;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

// A transform's parent is one half of the hierarchy: the other half, the parent's list of
// children, is kept by the transform's own parent call.
bool IsTransformFather(const Object& object, const TypeTree& node)
{
    return object.IsDerivedFrom(ClassID::Transform) && node.m_Name == "m_Father" && node.m_Father == &RootOf(node);
}

template <class T> void Store(char* field, T value)
{
    std::memcpy(field, &value, sizeof(T));
}

bool StoreInteger(char* field, int32_t byteSize, int64_t value)
{
    switch (byteSize)
    {
    case 1:
        Store(field, static_cast<int8_t>(value));
        return true;
    case 2:
        Store(field, static_cast<int16_t>(value));
        return true;
    case 4:
        Store(field, static_cast<int32_t>(value));
        return true;
    case 8:
        Store(field, value);
        return true;
    default:
        return false;
    }
}
} // namespace

bool JsonFieldSetter::SetFields(Object& object, const Json& fields, std::string& error) const
{
    if (!fields.is_object())
    {
        error = "the fields of a " + ClassIDToName(object.GetClassID()) + " are not a JSON object";
        return false;
    }
    TypeTree tree;
    GenerateTypeTreeOfObject(object, tree);
    for (const auto& [path, value] : fields.items())
    {
        const TypeTree* node = TypeTree::FindByPath(tree, path);
        if (node == nullptr)
        {
            error = "a " + ClassIDToName(object.GetClassID()) + " has no field " + path;
            return false;
        }
        if (!Assign(object, *node, value, path, error))
            return false;
    }
    return true;
}

bool JsonFieldSetter::Assign(Object& object, const TypeTree& node, const Json& value, const std::string& path,
                             std::string& error) const
{
    char* field = node.m_ByteOffset >= 0 ? reinterpret_cast<char*>(&object) + node.m_ByteOffset : nullptr;
    if (field != nullptr && IsReference(node))
    {
        if (!value.is_string())
        {
            error = "the field " + path + " names an object by a text";
            return false;
        }
        const int32_t instanceID = m_Resolver(value.get<std::string>());
        if (instanceID == 0)
        {
            error = "the field " + path + " names " + value.get<std::string>() + ", which the description does not make";
            return false;
        }
        if (IsTransformFather(object, node))
            return AssignFather(static_cast<Transform&>(object), instanceID, path, error);
        return AssignReference(object, node, instanceID, path, error);
    }
    if (field != nullptr && node.m_Type == "string")
    {
        if (!value.is_string())
        {
            error = "the field " + path + " is a text";
            return false;
        }
        *reinterpret_cast<std::string*>(field) = value.get<std::string>();
        return true;
    }
    if (!node.m_Children.empty() && node.m_IsArray == 0 && node.m_Type != "vector" && node.m_Type != "map")
        return AssignRecord(object, node, value, path, error);
    if (field == nullptr || !node.m_Children.empty())
    {
        error = "the field " + path + " cannot be set from the description";
        return false;
    }
    return AssignLeaf(field, node, value, path, error);
}

// References are stored in several forms, so they are written through the object's own
// reference remapping: the field is found by its place among the object's references, which
// holds while no list of references in the object has entries.
bool JsonFieldSetter::AssignReference(Object& object, const TypeTree& node, int32_t instanceID,
                                      const std::string& path, std::string& error) const
{
    const TypeTree& root = RootOf(node);
    int counted = 0;
    bool found = false;
    const int ordinal = ReferenceOrdinal(root, node, counted, found);
    ReferenceVisitor counter(-1, 0);
    PPtrRemapTransfer counting(counter, false);
    object.VirtualTransferRemap(counting);
    if (!found || counter.GetVisited() != CountInObjectReferences(root))
    {
        error = "the field " + path + " cannot be set while the object's lists hold references";
        return false;
    }
    ReferenceVisitor writer(ordinal, instanceID);
    PPtrRemapTransfer writing(writer, true);
    object.VirtualTransferRemap(writing);
    return true;
}

// The described local pose stays as it is: the parent is set without keeping the world pose.
bool JsonFieldSetter::AssignFather(Transform& transform, int32_t instanceID, const std::string& path,
                                   std::string& error) const
{
    Transform* father = dynamic_pptr_cast<Transform*>(PPtrDereference(instanceID));
    if (father == nullptr)
    {
        error = "the field " + path + " names an object that is not a transform";
        return false;
    }
    if (!transform.SetParent(father, false))
    {
        error = "the field " + path + " names a transform that cannot be the parent";
        return false;
    }
    return true;
}

bool JsonFieldSetter::AssignLeaf(char* field, const TypeTree& node, const Json& value, const std::string& path,
                                 std::string& error) const
{
    if (node.m_Type == "bool" || value.is_boolean())
    {
        if (!value.is_boolean() || !StoreInteger(field, node.m_Type == "bool" ? 1 : node.m_ByteSize, value.get<bool>()))
        {
            error = "the field " + path + " is true or false";
            return false;
        }
        return true;
    }
    if (!value.is_number())
    {
        error = "the field " + path + " is a number";
        return false;
    }
    if (node.m_Type == "float")
    {
        Store(field, value.get<float>());
        return true;
    }
    if (node.m_Type == "double")
    {
        Store(field, value.get<double>());
        return true;
    }
    if (!value.is_number_integer() || !StoreInteger(field, node.m_ByteSize, value.get<int64_t>()))
    {
        error = "the field " + path + " is a whole number";
        return false;
    }
    return true;
}

// A record takes a JSON array of its fields in order, or an object of some of them by name.
bool JsonFieldSetter::AssignRecord(Object& object, const TypeTree& node, const Json& value, const std::string& path,
                                   std::string& error) const
{
    if (value.is_object())
    {
        for (const auto& [name, part] : value.items())
        {
            const TypeTree* child = TypeTree::FindByPath(node, name);
            if (child == nullptr)
            {
                error = "the field " + path + " has no part " + name;
                return false;
            }
            if (!Assign(object, *child, part, path + "." + name, error))
                return false;
        }
        return true;
    }
    if (!value.is_array() || value.size() != node.m_Children.size())
    {
        error = "the field " + path + " takes " + std::to_string(node.m_Children.size()) + " values";
        return false;
    }
    size_t index = 0;
    for (const TypeTree& child : node.m_Children)
    {
        if (!Assign(object, child, value[index++], path + "." + child.m_Name, error))
            return false;
    }
    return true;
}
