// Sets serialized fields of an object from the content description: the object is written
// into memory with the engine's own writer, the stored bytes are rewritten field by field
// along the object's type tree wherever the description gives a value (lists included), and
// the result is read back into the object.
#include "tools/DataBuilder/JsonFieldSetter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
using Json = nlohmann::json;

// References are told apart by the type name alone, such as "PPtr<Texture>". Walk relies on this
// test to send them to WalkReference before it looks at a node's children.
bool IsReference(const TypeTree& node)
{
    return node.m_Type.rfind("PPtr<", 0) == 0;
}

// The class a reference node may point at: "PPtr<Texture>" gives Texture's ID; 0 when the
// name is not an engine class (script references).
int32_t ReferencedClassID(const TypeTree& node)
{
    // Cuts the five characters of "PPtr<" and the closing bracket, so the caller must have checked
    // the node with IsReference first. A leading "$" is dropped as well: "PPtr<$Door>" gives
    // "Door".
    std::string name = node.m_Type.substr(5, node.m_Type.size() - 6);
    if (!name.empty() && name[0] == '$')
        name.erase(0, 1);
    const int32_t classID = StringToClassID(name);
    return classID > 0 ? classID : 0;
}

// A game object named for a field that holds a component stands for its component of that class.
Object* ComponentOrObject(Object* object, int32_t classID)
{
    // The object is handed back unchanged when it is no game object, when the wanted class is
    // unknown (0), or when that class is not a kind of component, for example a field that wants
    // the game object itself.
    auto* gameObject = dynamic_pptr_cast<GameObject*>(object);
    if (gameObject == nullptr || classID == 0 || !Object::IsDerivedFromClassID(classID, ClassID::Component))
        return object;
    Component* component = gameObject->FindComponentByClassID(classID);
    // Without such a component the game object itself comes back, so the class check in
    // WalkReference fails and its message can tell what the name really stands for.
    return component != nullptr ? static_cast<Object*>(component) : object;
}

// The stored bytes being read: the object's own, or nothing at all for list entries the
// description adds, whose fields then start from zero.
class StoredBytes
{
public:
    // With no data behind it, each read yields zeros, so an added list entry has zero numbers,
    // null references and empty lists wherever the description is silent.
    StoredBytes() = default;
    explicit StoredBytes(const std::vector<uint8_t>& bytes) : m_Data(bytes.data()), m_Size(bytes.size()) {}

    // Fills the destination from the current position and moves on by count, also when the bytes
    // run out, in which case the whole read gives zeros rather than a part of it.
    void Read(void* destination, size_t count)
    {
        // An empty read may come with no destination at all (an empty text's buffer).
        if (count == 0)
            return;
        if (m_Data == nullptr || m_Position + count > m_Size)
        {
            std::memset(destination, 0, count);
            m_Position += count;
            return;
        }
        std::memcpy(destination, m_Data + m_Position, count);
        m_Position += count;
    }
    int32_t ReadCount()
    {
        // The count starts at zero, and a negative stored count is taken as an empty list, so
        // callers can use the result as a loop limit and a buffer size.
        int32_t count = 0;
        Read(&count, sizeof(count));
        return count < 0 ? 0 : count;
    }
    // Rounds the position up to the next multiple of four: 9 becomes 12, and 12 stays 12. Calling
    // it twice in a row therefore changes nothing.
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
};

// Whether the whole number fits a field of the byte size, read as signed or unsigned as
// the field's type says; false for a number with a fraction.
bool FitsInteger(const Json& value, size_t size, bool isUnsigned, int64_t& result)
{
    if (value.is_boolean())
    {
        result = value.get<bool>() ? 1 : 0;
        return true;
    }
    // The JSON library answers true here for signed and unsigned whole numbers alike, so only
    // fractions and values that are no numbers are turned away.
    if (!value.is_number_integer())
        return false;
    const unsigned bits = static_cast<unsigned>(size * 8);
    // Unsigned values get their own branch because a number above INT64_MAX cannot be compared as
    // int64_t. The cast keeps its bit pattern, which is what an unsigned 64-bit field stores.
    if (value.is_number_unsigned())
    {
        const uint64_t number = value.get<uint64_t>();
        result = static_cast<int64_t>(number);
        // For one byte this gives 255 unsigned and 127 signed, so 200 fits a UInt8 but not a
        // signed byte. The 64-bit case stands apart because shifting a 64-bit value by 64 is
        // undefined.
        const uint64_t largest =
            isUnsigned ? (bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1) : (uint64_t(1) << (bits - 1)) - 1;
        return number <= largest;
    }
    result = value.get<int64_t>();
    if (isUnsigned)
        return result >= 0 && (bits == 64 || static_cast<uint64_t>(result) < (uint64_t(1) << bits));
    // The lower limit is written as -largest - 1 so that it can be formed without overflow: one
    // signed byte allows -128 to 127.
    const int64_t largest = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
    return result >= -largest - 1 && result <= largest;
}

// Goes by the beginning of the type name, so "unsigned int" and "UInt8" both count as unsigned,
// and every other name is read as signed.
bool IsUnsignedType(const std::string& type)
{
    return type.rfind("unsigned", 0) == 0 || type.rfind("UInt", 0) == 0;
}

// One rewrite of an object's stored bytes.
class FieldRewriter
{
public:
    FieldRewriter(const JsonFieldSetter::ReferenceResolver& resolver, std::string& error)
        : m_Resolver(resolver), m_Error(error)
    {
    }

    // Walks the node over the input, writing the description's value where one is given and
    // the stored bytes elsewhere; nothing is written while emit is false (entries dropped).
    bool Walk(const TypeTree& node, const Json* value, const std::string& path, StoredBytes& input, bool emit)
    {
        bool walked;
        // The order of these tests matters. Arrays and references are caught before the record
        // case, which would otherwise walk them by their children. A string without a new value
        // falls through to the later cases, where its stored characters are copied like other
        // data.
        if (node.m_IsArray != 0)
            walked = WalkArray(node, value, path, input, emit);
        else if (IsReference(node))
            walked = WalkReference(node, value, path, input, emit);
        else if (node.m_Type == "string" && value != nullptr)
            walked = WalkString(node, *value, path, input, emit);
        else if (node.m_Children.empty())
            walked = WalkLeaf(node, value, path, input, emit);
        else
            walked = WalkRecord(node, value, path, input, emit);
        if (!walked)
            return false;
        if ((node.m_MetaFlag & kMetaFlagAlignBytes) != 0)
        {
            // Input and output are padded separately, because a changed text or list length puts
            // them at different offsets. The input is aligned even for dropped entries, since the
            // fields after them must still be found.
            input.Align();
            if (emit)
                m_Output.resize((m_Output.size() + 3) & ~size_t(3), 0);
        }
        return true;
    }

    const std::vector<uint8_t>& GetOutput() const { return m_Output; }

private:
    // Returns false so that a caller can report and leave in one statement. The callers pass that
    // false up unchanged, so the message set here is the one SetFields hands out.
    bool Fail(const std::string& message)
    {
        m_Error = message;
        return false;
    }

    // All field bytes pass through here, so a dropped entry can be walked with the same code as a
    // kept one and leave no trace in the output.
    void Emit(const void* bytes, size_t count, bool emit)
    {
        if (emit)
            m_Output.insert(m_Output.end(), static_cast<const uint8_t*>(bytes),
                            static_cast<const uint8_t*>(bytes) + count);
    }
    void EmitCount(size_t count, bool emit)
    {
        const int32_t stored = static_cast<int32_t>(count);
        Emit(&stored, sizeof(stored), emit);
    }

    // The stored bytes are read first even when a new value replaces them, which keeps the input
    // in step with the type tree. Without a value they are written out as they were.
    bool WalkLeaf(const TypeTree& node, const Json* value, const std::string& path, StoredBytes& input, bool emit)
    {
        const size_t size = node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 0;
        uint8_t stored[8] = {};
        // Applies with or without a description value: a childless node wider than eight bytes
        // does not fit the buffer, so the whole rewrite stops here.
        if (size > sizeof(stored))
            return Fail("the field " + path + " cannot be set from the description");
        input.Read(stored, size);
        if (value != nullptr && !Encode(node, *value, path, stored, size))
            return false;
        Emit(stored, size, emit);
        return true;
    }

    // Overwrites the bytes WalkLeaf has read with the JSON value in the field's own type. The type
    // name picks bool, float or double; the remaining types are handled as integers of the node's
    // size, where true and false are accepted as 1 and 0.
    bool Encode(const TypeTree& node, const Json& value, const std::string& path, uint8_t* stored, size_t size)
    {
        if (node.m_Type == "bool")
        {
            if (!value.is_boolean())
                return Fail("the field " + path + " is true or false");
            stored[0] = value.get<bool>() ? 1 : 0;
            return true;
        }
        if (node.m_Type == "float" || node.m_Type == "double")
        {
            if (!value.is_number())
                return Fail("the field " + path + " is a number");
            if (node.m_Type == "float")
            {
                const float number = value.get<float>();
                std::memcpy(stored, &number, sizeof(number));
            }
            else
            {
                const double number = value.get<double>();
                std::memcpy(stored, &number, sizeof(number));
            }
            return true;
        }
        if (!value.is_number() && !value.is_boolean())
            return Fail("the field " + path + " is a number");
        if (size != 1 && size != 2 && size != 4 && size != 8)
            return Fail("the field " + path + " cannot be set from the description");
        int64_t number = 0;
        if (!FitsInteger(value, size, IsUnsignedType(node.m_Type), number))
            return Fail("the field " + path + (value.is_number_float() ? " is a whole number" : " is out of range"));
        // Copies the first size bytes of the 64-bit number, which are its low bytes on a
        // little-endian machine: -2 in a two-byte field becomes FE FF. FitsInteger has already
        // made sure that nothing is lost by the cut.
        std::memcpy(stored, &number, size);
        return true;
    }

    // Replaces the whole text, so the new length is free. "Rock1" takes 4 bytes of count and 5 of
    // characters, and three zeros then pad the 9 bytes to 12 when the text began on a multiple of
    // four.
    bool WalkString(const TypeTree& node, const Json& value, const std::string& path, StoredBytes& input, bool emit)
    {
        if (!value.is_string())
            return Fail("the field " + path + " is a text");
        // Skip the stored text; the text's array node is followed by padding.
        const int32_t storedLength = input.ReadCount();
        std::vector<char> skipped(static_cast<size_t>(storedLength));
        input.Read(skipped.data(), skipped.size());
        // The stored text's padding must be skipped as well, or the next field would be read up to
        // three bytes early.
        input.Align();
        const std::string& text = value.get_ref<const std::string&>();
        EmitCount(text.size(), emit);
        Emit(text.data(), text.size(), emit);
        if (emit)
            m_Output.resize((m_Output.size() + 3) & ~size_t(3), 0);
        (void)node;
        return true;
    }

    bool WalkReference(const TypeTree& node, const Json* value, const std::string& path, StoredBytes& input, bool emit)
    {
        // A reference is stored as two 32-bit numbers, the first being the instance ID. Both are
        // copied as they stand when the description gives no value; a new value sets the second to
        // zero.
        int32_t stored[2] = {};
        input.Read(stored, sizeof(stored));
        if (value != nullptr)
        {
            if (value->is_null())
            {
                // A JSON null clears the reference, whereas leaving the key out keeps the stored
                // one.
                stored[0] = 0;
            }
            else if (!value->is_string())
            {
                return Fail("the field " + path + " names an object by a text");
            }
            else
            {
                const std::string& name = value->get_ref<const std::string&>();
                const int32_t classID = ReferencedClassID(node);
                const int32_t instanceID = m_Resolver(name, classID);
                if (instanceID == 0)
                    return Fail("the field " + path + " names " + name + ", which the description does not make");
                const Object* target = ComponentOrObject(InstanceIDToObject(instanceID), classID);
                // The check needs a known class and an object that can be looked up. If either is
                // absent, the ID the resolver gave is stored as it is.
                if (classID != 0 && target != nullptr && !target->IsDerivedFrom(classID))
                    return Fail("the field " + path + " names " + name + ", which is a " +
                                ClassIDToName(target->GetClassID()) + ", not a " + ClassIDToName(classID));
                stored[0] = target != nullptr ? target->GetInstanceID() : instanceID;
            }
            stored[1] = 0;
        }
        Emit(stored, sizeof(stored), emit);
        return true;
    }

    // An array node: its "size" leaf, then that many "data" entries.
    bool WalkArray(const TypeTree& node, const Json* value, const std::string& path, StoredBytes& input, bool emit)
    {
        // Only the layout of one count node followed by one entry node can be walked, because the
        // entry node is reused for each element.
        if (node.m_Children.size() != 2)
            return Fail("the field " + path + " cannot be set from the description");
        const TypeTree& entry = node.m_Children.back();
        const int32_t storedCount = input.ReadCount();
        if (value == nullptr)
        {
            // Unchanged lists are still walked entry by entry rather than copied as a block, since
            // the byte length of an entry is known only by following its type tree.
            EmitCount(static_cast<size_t>(storedCount), emit);
            for (int32_t i = 0; i < storedCount; ++i)
            {
                if (!Walk(entry, nullptr, path, input, emit))
                    return false;
            }
            return true;
        }
        const Json entries = EntriesOf(entry, *value);
        if (!entries.is_array())
            return Fail("the field " + path + " is a list");
        // The new count goes out before the entries, so it has to come from the description and
        // not from the stored list.
        EmitCount(entries.size(), emit);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const std::string entryPath = path + "[" + std::to_string(i) + "]";
            StoredBytes nothing;
            // Entries are matched by position. With two stored and three described, entries 0 and
            // 1 keep the stored value of each part the description leaves out, while entry 2
            // starts from zeros.
            StoredBytes& base = static_cast<int32_t>(i) < storedCount ? input : nothing;
            if (!Walk(entry, &entries[i], entryPath, base, emit))
                return false;
        }
        // Stored entries past the description's are read over and dropped.
        for (int32_t i = static_cast<int32_t>(entries.size()); i < storedCount; ++i)
        {
            // These reads move the input past the surplus entries so that the field after the list
            // is found. With three stored and two described, entry 2 is walked with emit false.
            if (!Walk(entry, nullptr, path, input, false))
                return false;
        }
        return true;
    }

    // A map with text keys may be given as a JSON object of its entries.
    static Json EntriesOf(const TypeTree& entry, const Json& value)
    {
        if (!value.is_object() || entry.m_Type != "pair")
            return value;
        // Turns {"a": 1, "b": 2} into [{"first": "a", "second": 1}, {"first": "b", "second": 2}],
        // which the ordinary list and record code then handles by the names of the pair's
        // children.
        Json entries = Json::array();
        for (const auto& [key, mapped] : value.items())
            entries.push_back(Json{{"first", key}, {"second", mapped}});
        return entries;
    }

    // Children are walked in type tree order whatever the order of the JSON keys, because the
    // stored bytes follow that order.
    bool WalkRecord(const TypeTree& node, const Json* value, const std::string& path, StoredBytes& input, bool emit)
    {
        // A list, a text or a one-field record takes its value straight.
        if (value != nullptr && node.m_Children.size() == 1 &&
            (!value->is_object() || node.m_Children.front().m_IsArray))
            return Walk(node.m_Children.front(), value, path, input, emit);
        if (value == nullptr || value->is_object())
        {
            // The children are looked up by name below, so a misspelt key would simply never be
            // asked for. Checking the keys first turns it into an error.
            if (value != nullptr && !CheckParts(node, *value, path))
                return false;
            for (const TypeTree& child : node.m_Children)
            {
                const Json* part = nullptr;
                if (value != nullptr)
                {
                    const auto found = value->find(child.m_Name);
                    // A null part means "not given" and makes Walk copy the stored bytes. This
                    // differs from a JSON null, which is passed on as a value.
                    part = found != value->end() ? &*found : nullptr;
                }
                if (!Walk(child, part, Join(path, child.m_Name), input, emit))
                    return false;
            }
            return true;
        }
        // A list is matched to the children by order and must name each of them: [1, 2, 3] fills a
        // record of x, y and z, and [1, 2] is refused.
        if (!value->is_array() || value->size() != node.m_Children.size())
            return Fail("the field " + path + " takes " + std::to_string(node.m_Children.size()) + " values");
        size_t index = 0;
        for (const TypeTree& child : node.m_Children)
        {
            if (!Walk(child, &(*value)[index++], Join(path, child.m_Name), input, emit))
                return false;
        }
        return true;
    }

    bool CheckParts(const TypeTree& node, const Json& value, const std::string& path)
    {
        for (const auto& [name, part] : value.items())
        {
            bool known = false;
            for (const TypeTree& child : node.m_Children)
                known = known || child.m_Name == name;
            if (known)
                continue;
            // The path is empty only for the object itself, whose node type SetFields has replaced
            // by the class name for this message.
            if (path.empty())
                return Fail("a " + node.m_Type + " has no field " + name);
            return Fail("the field " + path + " has no part " + name);
        }
        return true;
    }

    static std::string Join(const std::string& path, const std::string& name)
    {
        return path.empty() ? name : path + "." + name;
    }

    // The resolver and the error text are held by reference, so a rewriter must not outlive the
    // call that made it.
    const JsonFieldSetter::ReferenceResolver& m_Resolver;
    std::string& m_Error;
    // Grows from the start of the object in type tree order. The padding is computed from its
    // size, so nothing else may be put in front.
    std::vector<uint8_t> m_Output;
};

// The description's dotted keys ("m_LocalRotation.w") as nested objects.
bool NestFields(const Json& fields, Json& nested, std::string& error)
{
    nested = Json::object();
    for (const auto& [path, value] : fields.items())
    {
        // Walks down from the root for each key and makes the objects it needs:
        // "m_LocalRotation.w": 1 becomes {"m_LocalRotation": {"w": 1}}. Only the outermost keys
        // are split at dots; keys inside a value stay as they are.
        Json* place = &nested;
        size_t start = 0;
        while (true)
        {
            const size_t dot = path.find('.', start);
            const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (dot == std::string::npos)
            {
                (*place)[name] = value;
                break;
            }
            Json& inner = (*place)[name];
            if (inner.is_null())
                inner = Json::object();
            // Happens when a shorter path already holds a plain value, as with "a": 5 and "a.b":
            // 1. If "a" holds an object instead, the dotted key adds to it or replaces that one
            // part.
            if (!inner.is_object())
            {
                error = "the field " + path.substr(0, dot) + " is given twice";
                return false;
            }
            place = &inner;
            start = dot + 1;
        }
    }
    return true;
}

// A transform's place in the hierarchy is set through the transform itself, so that the
// father lists it among its children.
bool TakeHierarchyFields(Object& object, Json& nested, const JsonFieldSetter::ReferenceResolver& resolver,
                         std::string& error)
{
    auto* transform = dynamic_pptr_cast<Transform*>(&object);
    if (transform == nullptr)
        return true;
    // The list of children follows from the fathers, so it is refused here rather than written,
    // which could make the two sides disagree.
    if (nested.contains("m_Children"))
    {
        error = "the field m_Children cannot be set from the description";
        return false;
    }
    const auto father = nested.find("m_Father");
    if (father == nested.end())
        return true;
    // Stays null for a JSON null, which leaves the transform without a father.
    Transform* newFather = nullptr;
    if (!father->is_null())
    {
        const std::string name = father->is_string() ? father->get<std::string>() : std::string();
        Object* named = InstanceIDToObject(name.empty() ? 0 : resolver(name, ClassID::Transform));
        // The name may stand for a game object, whose transform is then taken.
        newFather = dynamic_pptr_cast<Transform*>(ComponentOrObject(named, ClassID::Transform));
        if (newFather == nullptr)
        {
            error = "the field m_Father names " + name + ", which the description does not make";
            return false;
        }
    }
    if (!transform->SetParent(newFather, false))
    {
        error = "the field m_Father names a transform below this one";
        return false;
    }
    // The father is dealt with now, so it must not reach the rewriter as a field as well.
    nested.erase(father);
    return true;
}
} // namespace

// Runs in a fixed order: nest the dotted keys, set the father, write the object to memory, rewrite
// the bytes, read them back. The father comes before the writing so that the stored bytes already
// hold the new hierarchy. If the rewrite fails, nothing is read back and the other fields keep
// their values, but a father set before stays set.
bool JsonFieldSetter::SetFields(Object& object, const Json& fields, std::string& error) const
{
    if (!fields.is_object())
    {
        error = "the fields of a " + ClassIDToName(object.GetClassID()) + " are not a JSON object";
        return false;
    }
    Json nested;
    if (!NestFields(fields, nested, error) || !TakeHierarchyFields(object, nested, m_Resolver, error))
        return false;
    // Nothing is left when the description was empty or gave only the father, so the round trip
    // through memory is skipped.
    if (nested.empty())
        return true;
    TypeTree tree;
    GenerateTypeTreeOfObject(object, tree);
    std::vector<uint8_t> stored;
    // The tree and the bytes must describe the same state of the object, so nothing may change it
    // between these calls. Writing and reading back use the same flags (0), which keeps both
    // layouts alike.
    WriteObjectToBuffer(object, stored, 0);
    StoredBytes input(stored);
    FieldRewriter rewriter(m_Resolver, error);
    tree.m_Type = ClassIDToName(object.GetClassID());
    if (!rewriter.Walk(tree, &nested, std::string(), input, true))
        return false;
    ReadObjectFromBuffer(object, rewriter.GetOutput(), 0);
    return true;
}
