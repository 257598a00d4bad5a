// The player's state dump: scene game objects, their world placement and named script fields.
#include "PlatformDependent/iPhonePlayer/PlayerStateDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Builds the JSON text by appending to a single string, piece by piece, and hands the finished
// text to the file writer. The constructor splits the requested names once; MakeJson then walks
// the sorted scene objects and writes identity, placement, shown text and script fields for each.
// Script fields are found on the live managed instance, fetched as objects and written according
// to their runtime type, with the object's own text as the fallback. The helpers write no
// separators around their output, except AppendPlacement, which starts each of its keys with a
// comma and so must follow an earlier key.
void AppendNumber(std::string& out, double value)
{
    // JSON has no spelling for infinity or not-a-number, so these become null and the document
    // stays parseable.
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    char text[32];
    // Nine significant digits are enough to tell any two floats apart; 0.1f comes out as
    // 0.100000001. The longest result, such as -1.23456789e-308, has 16 characters and fits the
    // buffer.
    std::snprintf(text, sizeof(text), "%.9g", value);
    out += text;
}

void AppendString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text)
    {
        // Where char is signed, bytes of 0x80 and above are negative and would pass for control
        // characters in the test below; as unsigned they are copied through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}

void AppendNumbers(std::string& out, const float* values, size_t count)
{
    out += '[';
    for (size_t i = 0; i < count; ++i)
    {
        if (i != 0)
            out += ", ";
        AppendNumber(out, values[i]);
    }
    out += ']';
}

// The names from the root down to the game object, joined by "/".
std::string HierarchyPath(GameObject& gameObject)
{
    std::string path = gameObject.GetName();
    // Without a transform there is no parent to follow, and the path is the bare name.
    const Transform* transform = gameObject.QueryComponent<Transform>();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        // A parent without a game object adds an empty name but keeps its slash, so the depth
        // still shows in the path.
        GameObject* owner = parent->GetGameObjectPtr();
        path = std::string(owner != nullptr ? owner->GetName() : "") + "/" + path;
    }
    return path;
}

// Searches from the given class upward, so a field of a derived class wins over one of the same
// name in a base; null when no class has it.
MonoClassField* FindField(MonoClass* klass, const std::string& name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str()))
            return field;
    }
    return nullptr;
}

// A structure whose instance fields are all single-precision numbers (vectors, quaternions,
// colours, rectangles) as an array; false for any other structure.
bool AppendFloatStructure(std::string& out, MonoClass* klass, const uint8_t* data)
{
    // Values are gathered before anything is appended, so a refusal halfway leaves the output
    // untouched for the caller's fallback.
    std::vector<float> values;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // Static fields are not part of the instance's data, so they neither count as values nor
        // rule the structure out.
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        if (mono_type_get_type(mono_field_get_type(field)) != MONO_TYPE_R4)
            return false;
        // Field offsets of a value type count the object header in front of its data.
        const size_t offset = mono_field_get_offset(field) - sizeof(MonoObject);
        float value = 0.0f;
        std::copy_n(data + offset, sizeof(value), reinterpret_cast<uint8_t*>(&value));
        values.push_back(value);
    }
    // A structure without instance fields is refused too, and gets its text instead of an empty
    // array.
    if (values.empty())
        return false;
    AppendNumbers(out, values.data(), values.size());
    return true;
}

// Runs the managed ToString, which may be script code; an exception from it is caught here and
// written as null, so the dump goes on.
void AppendObjectText(std::string& out, MonoObject* value)
{
    MonoObject* exception = nullptr;
    MonoString* text = mono_object_to_string(value, &exception);
    if (exception != nullptr || text == nullptr)
        out += "null";
    else
        AppendString(out, ManagedStringToString(text));
}

// Copies sizeof(T) bytes from the boxed data, so T must have exactly the size of the managed type
// and be plain data.
template <class T> T ReadUnboxed(MonoObject* boxed)
{
    T value{};
    std::copy_n(static_cast<const uint8_t*>(mono_object_unbox(boxed)), sizeof(T), reinterpret_cast<uint8_t*>(&value));
    return value;
}

void AppendManagedValue(std::string& out, MonoObject* value)
{
    if (value == nullptr)
    {
        out += "null";
        return;
    }
    MonoClass* klass = mono_object_get_class(value);
    int kind = mono_type_get_type(mono_class_get_type(klass));
    // An enumeration is written as its underlying number: a member with the value 2 on an int base
    // takes the MONO_TYPE_I4 case and prints 2.
    if (kind == MONO_TYPE_VALUETYPE && mono_class_is_enum(klass))
        kind = mono_type_get_type(mono_class_enum_basetype(klass));
    switch (kind)
    {
    case MONO_TYPE_BOOLEAN:
        out += ReadUnboxed<MonoBoolean>(value) != 0 ? "true" : "false";
        return;
    case MONO_TYPE_I1:
        AppendNumber(out, ReadUnboxed<int8_t>(value));
        return;
    case MONO_TYPE_U1:
        AppendNumber(out, ReadUnboxed<uint8_t>(value));
        return;
    case MONO_TYPE_I2:
        AppendNumber(out, ReadUnboxed<int16_t>(value));
        return;
    case MONO_TYPE_U2:
    // A character is written as the number of its UTF-16 code unit, so 'A' prints 65.
    case MONO_TYPE_CHAR:
        AppendNumber(out, ReadUnboxed<uint16_t>(value));
        return;
    case MONO_TYPE_I4:
        AppendNumber(out, ReadUnboxed<int32_t>(value));
        return;
    case MONO_TYPE_U4:
        AppendNumber(out, ReadUnboxed<uint32_t>(value));
        return;
    case MONO_TYPE_I8:
        AppendNumber(out, static_cast<double>(ReadUnboxed<int64_t>(value)));
        return;
    case MONO_TYPE_U8:
        AppendNumber(out, static_cast<double>(ReadUnboxed<uint64_t>(value)));
        return;
    case MONO_TYPE_R4:
        AppendNumber(out, ReadUnboxed<float>(value));
        return;
    case MONO_TYPE_R8:
        AppendNumber(out, ReadUnboxed<double>(value));
        return;
    case MONO_TYPE_STRING:
        AppendString(out, ManagedStringToString(reinterpret_cast<MonoString*>(value)));
        return;
    case MONO_TYPE_VALUETYPE:
        if (AppendFloatStructure(out, klass, static_cast<const uint8_t*>(mono_object_unbox(value))))
            return;
        // A structure with a field of another type leaves the switch and is written as text, like
        // the classes and arrays of the default case.
        break;
    default:
        break;
    }
    AppendObjectText(out, value);
}

void AppendPlacement(std::string& out, GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    // Without a transform the three placement keys are left out altogether, not written as null.
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f euler = QuaternionToEuler(rotation);
    const float positionValues[] = {position.x, position.y, position.z};
    const float rotationValues[] = {rotation.x, rotation.y, rotation.z, rotation.w};
    // QuaternionToEuler works in radians, while the dump gives degrees.
    const float eulerValues[] = {Rad2Deg(euler.x), Rad2Deg(euler.y), Rad2Deg(euler.z)};
    out += ", \"position\": ";
    AppendNumbers(out, positionValues, 3);
    out += ", \"rotation\": ";
    AppendNumbers(out, rotationValues, 4);
    out += ", \"eulerAngles\": ";
    AppendNumbers(out, eulerValues, 3);
}

// Game objects of the loaded scenes (not those of asset files), in instance-ID order.
std::vector<GameObject*> SceneGameObjects()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(ClassID::GameObject, &objects);
    std::vector<GameObject*> gameObjects;
    for (Object* object : objects)
    {
        if (!object->IsPersistent())
            gameObjects.push_back(static_cast<GameObject*>(object));
    }
    // Sorting by instance ID makes the output independent of the order in which the lookup lists
    // the objects.
    std::sort(gameObjects.begin(), gameObjects.end(),
              [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return gameObjects;
}
} // namespace

PlayerStateDump::PlayerStateDump(std::vector<std::string> fields)
{
    for (const std::string& entry : fields)
    {
        // Splits at the first dot, so "Player.health" asks for health on Player; an entry without
        // a dot is dropped silently.
        const size_t dot = entry.find('.');
        if (dot != std::string::npos)
            m_Fields.push_back({entry.substr(0, dot), entry.substr(dot + 1)});
    }
}

// The first script component of the class answers for the game object.
void PlayerStateDump::AppendFields(std::string& out, GameObject& gameObject) const
{
    // The key is written for each game object, with empty braces when no requested field matches.
    out += ", \"fields\": {";
    bool first = true;
    for (const Field& field : m_Fields)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            auto* behaviour = dynamic_pptr_cast<MonoBehaviour*>(&gameObject.GetComponentAtIndex(i));
            MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
            // Compares the bare name of the instance's own class, without its namespace. A script
            // derived from the named class therefore does not match, although fields inherited by
            // a matching class are found.
            if (instance == nullptr || field.className != mono_class_get_name(mono_object_get_class(instance)))
                continue;
            MonoClassField* managedField = FindField(mono_object_get_class(instance), field.fieldName);
            if (managedField == nullptr)
                continue;
            out += first ? "" : ", ";
            // Cleared only once an entry is written, so skipped fields leave no stray comma.
            first = false;
            AppendString(out, field.className + "." + field.fieldName);
            out += ": ";
            // Value types come back boxed and references as the object itself, so one function can
            // write both kinds.
            AppendManagedValue(out, mono_field_get_value_object(mono_domain_get(), managedField, instance));
            break;
        }
    }
    out += '}';
}

std::string PlayerStateDump::MakeJson(int frames) const
{
    std::string out = "{\"frames\": " + std::to_string(frames) + ", \"gameObjects\": [";
    bool first = true;
    for (GameObject* gameObject : SceneGameObjects())
    {
        // The separator goes before each object but the first, so the list has no trailing comma
        // and an empty scene still gives valid JSON.
        out += first ? "\n  {" : ",\n  {";
        first = false;
        out += "\"instanceID\": " + std::to_string(gameObject->GetInstanceID()) + ", \"name\": ";
        AppendString(out, gameObject->GetName());
        out += ", \"path\": ";
        AppendString(out, HierarchyPath(*gameObject));
        out += gameObject->IsActive() ? ", \"active\": true" : ", \"active\": false";
        AppendPlacement(out, *gameObject);
        // What a text mesh says is what a player reads there.
        if (const TextMesh* textMesh = gameObject->QueryComponent<TextMesh>())
        {
            out += ", \"text\": ";
            AppendString(out, textMesh->GetText());
        }
        AppendFields(out, *gameObject);
        out += '}';
    }
    out += "\n]}\n";
    return out;
}

bool PlayerStateDump::Write(const std::string& path, int frames) const
{
    // The whole text is built in memory before the file is touched.
    const std::string json = MakeJson(frames);
    if (!WriteBytesToFile(json.data(), static_cast<int64_t>(json.size()), path))
    {
        ErrorString("The state dump could not be written to " + path);
        return false;
    }
    return true;
}
