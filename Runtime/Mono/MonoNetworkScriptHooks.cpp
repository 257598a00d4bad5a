// RPC methods and network serialization of script components. Arguments are matched to the
// declared parameter types one by one; on arrival every value is read from the peer's stream
// through the packer, which checks each read, before anything is invoked.
#include "Runtime/Mono/MonoNetworkScriptHooks.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/NativeCoroutine.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstring>
#include <vector>

namespace
{
// Compared with the UTF-8 length in bytes, not with a character count: 2000 characters of three
// bytes each make 6000 bytes and draw the error in CheckArgument.
constexpr size_t kMaxRPCStringBytes = 4096;

// Null while there is no manager, so callers test the result before they use a class from it. The
// pointer leads into the manager itself; it is looked up again on each call here instead of being
// stored beyond the manager's life.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Gives the types in declaration order, without the receiver. The MonoType pointers belong to the
// runtime's metadata, so callers only read them. A method without parameters gives an empty list.
std::vector<MonoType*> ParameterTypes(MonoMethod* method)
{
    std::vector<MonoType*> types;
    // Mono keeps its position in the iterator: null starts at the first parameter, and a null
    // result ends the walk. It must therefore live outside the loop.
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(mono_method_signature(method), &iterator))
        types.push_back(type);
    return types;
}

std::string TypeName(MonoType* type)
{
    // Mono allocates this name for the caller, so it is copied into a string and then released
    // with mono_free. The names from MethodName and ClassNameOf belong to the metadata and must
    // not be freed.
    char* name = mono_type_get_name(type);
    std::string text = name != nullptr ? name : "";
    mono_free(name);
    return text;
}

const char* MethodName(MonoMethod* method)
{
    return mono_method_get_name(method);
}

const char* ClassNameOf(MonoMethod* method)
{
    return mono_class_get_name(mono_method_get_class(method));
}

// A null attribute class, as when the common classes lack it, counts as "not marked", so the
// method is refused as an RPC.
bool HasRPCAttribute(MonoMethod* method, MonoClass* rpc)
{
    if (rpc == nullptr)
        return false;
    // Null here means the method carries no attributes. Otherwise the list is owned by this
    // function and is freed once the answer has been taken from it.
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, rpc) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

// True for a one-dimensional byte[] only. The element class is compared by identity, so int[] and
// sbyte[] fail although they are arrays of the same kind.
bool IsByteArray(MonoType* type)
{
    if (mono_type_get_type(type) != MONO_TYPE_SZARRAY)
        return false;
    return mono_class_get_element_class(mono_class_from_mono_type(type)) == mono_get_byte_class();
}

// The packer pointer lives in the managed BitStream's first field.
MonoClassField* PackerField(MonoClass* bitStream)
{
    // A fresh null iterator makes the one call return the first field. This ties the code to the
    // managed declaration: a field placed ahead of the packer pointer would be read and
    // overwritten in its stead.
    void* iterator = nullptr;
    return bitStream != nullptr ? mono_class_get_fields(bitStream, &iterator) : nullptr;
}

// Values read for one invocation; created managed objects stay pinned until the call returns.
struct UnpackedArguments
{
    // Raw bytes of the value-type arguments, one buffer per value. Each buffer has its own heap
    // block, so addresses handed out by Value stay valid while more values are added.
    std::vector<std::vector<uint8_t>> values;
    // The argument list in the form mono_runtime_invoke takes: the address of the data for a value
    // type, the object itself for a string or an array.
    std::vector<void*> pointers;
    // One pinned handle for each object passed to Keep. The destructor frees them, also when
    // reading stops halfway, so this struct is passed by reference: a copy would free the same
    // handles a second time.
    std::vector<uint32_t> handles;

    ~UnpackedArguments()
    {
        for (uint32_t handle : handles)
            mono_gchandle_free(handle);
    }
    // The object pointer is kept only in native memory, which does not by itself hold a managed
    // object. The pinned handle (second argument 1) keeps it alive and at the same address.
    void* Keep(MonoObject* object)
    {
        if (object != nullptr)
            handles.push_back(mono_gchandle_new(object, 1));
        return object;
    }
    // Copies the bytes as they are, so T must be trivially copyable and laid out like the managed
    // struct. An array is taken whole: float[3] gives 12 bytes and float[4] gives 16.
    template <class T> void* Value(const T& value)
    {
        values.emplace_back(sizeof(T));
        std::memcpy(values.back().data(), &value, sizeof(T));
        return values.back().data();
    }
};

// Reads one argument of the type; false when the stream does not hold it.
bool ReadArgument(MonoType* type, DeltaBitPacker& packer, NetKit::BitStream& stream, const NetworkMessageInfo& info,
                  const CommonScriptingClasses& common, UnpackedArguments& out, void*& pointer)
{
    // Each case reads first and asks ReadOK afterwards, so the pointer may already be set when the
    // result is false; the caller then drops the whole argument set. The types handled here must
    // stay in step with SkipArgument, WriteArgument and CheckArgument, or sender and receiver
    // disagree about the bits.
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN: {
        bool value = false;
        packer.SerializeBool(value);
        // The managed parameter is a MonoBoolean, so the native bool is turned into exactly 0 or 1
        // of that type before its bytes are copied.
        pointer = out.Value(static_cast<MonoBoolean>(value ? 1 : 0));
        return packer.ReadOK();
    }
    case MONO_TYPE_I4: {
        int32_t value = 0;
        packer.SerializeInt(value);
        pointer = out.Value(value);
        return packer.ReadOK();
    }
    case MONO_TYPE_R4: {
        float value = 0.0f;
        packer.SerializeFloat(value, 0.0f);
        pointer = out.Value(value);
        return packer.ReadOK();
    }
    case MONO_TYPE_STRING: {
        std::string value;
        packer.SerializeString(value);
        pointer = out.Keep(reinterpret_cast<MonoObject*>(CreateManagedString(value)));
        return packer.ReadOK();
    }
    case MONO_TYPE_VALUETYPE: {
        MonoClass* klass = mono_class_from_mono_type(type);
        // This parameter takes no bits from the stream. The receiver fills it from its own info,
        // which is why the sender may leave it out.
        if (klass == common.networkMessageInfo)
        {
            pointer = out.Value(info);
            return true;
        }
        // Travels as a plain 32-bit integer, and the managed struct is filled from those same four
        // bytes.
        if (klass == common.networkPlayer)
        {
            int32_t value = 0;
            packer.SerializeInt(value);
            pointer = out.Value(value);
            return packer.ReadOK();
        }
        if (klass == common.networkViewID)
        {
            NetworkViewID value;
            packer.SerializeViewID(value);
            pointer = out.Value(value);
            return packer.ReadOK();
        }
        if (klass == common.vector3)
        {
            float value[3] = {};
            packer.SerializeVector3(value, 0.0f);
            pointer = out.Value(value);
            return packer.ReadOK();
        }
        if (klass == common.quaternion)
        {
            float value[4] = {};
            packer.SerializeQuaternion(value, 0.0f);
            pointer = out.Value(value);
            return packer.ReadOK();
        }
        return false;
    }
    case MONO_TYPE_SZARRAY: {
        int32_t length = 0;
        // The length precedes the bytes, as WriteArgument puts it. The check below widens it to 64
        // bits before multiplying by 8, since a length of 536870912 would already overflow 32
        // bits. With 72 bits left, a length of 9 passes and 10 fails.
        packer.SerializeInt(length);
        // The length comes from the peer: it must fit what is left before anything is made.
        if (!IsByteArray(type) || !packer.ReadOK() || length < 0 ||
            static_cast<uint64_t>(length) * 8 > stream.GetNumberOfUnreadBits())
            return false;
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), static_cast<uintptr_t>(length));
        if (array == nullptr)
            return false;
        // Pinned before it is filled, because SerializeBytes writes straight into the array's
        // storage. A zero length gives an empty array, not null, and skips taking the address of
        // element 0.
        pointer = out.Keep(reinterpret_cast<MonoObject*>(array));
        if (length > 0)
            packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, 1, 0)), length);
        return packer.ReadOK();
    }
    default:
        return false;
    }
}

// Skips one argument of the type, as ReadArgument would read it; false when the stream does
// not hold it or the type cannot travel.
bool SkipArgument(MonoType* type, NetKit::BitStream& stream, const CommonScriptingClasses& common)
{
    // Sizes follow the parameter types alone and no managed object is made. For (int, Vector3,
    // NetworkMessageInfo) this skips 32, then 96, then 0 bits, 128 in total.
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
        return stream.IgnoreBits(1);
    case MONO_TYPE_I4:
    case MONO_TYPE_R4:
        return stream.IgnoreBits(32);
    case MONO_TYPE_STRING: {
        // The encoded size of a string cannot be told from its type, so it is decoded into a
        // scratch buffer just to move the stream past it. The text is dropped.
        std::vector<char> text(DeltaBitPacker::kMaxStringLength);
        return NetKit::StringCompressor::DecodeString(text.data(), DeltaBitPacker::kMaxStringLength, stream);
    }
    case MONO_TYPE_VALUETYPE: {
        MonoClass* klass = mono_class_from_mono_type(type);
        if (klass == common.networkMessageInfo)
            return true;
        if (klass == common.networkPlayer)
            return stream.IgnoreBits(32);
        if (klass == common.networkViewID)
        {
            // The id's own Read decides how many bits it takes, so it is read into a temporary and
            // dropped.
            NetworkViewID id;
            return id.Read(stream);
        }
        if (klass == common.vector3)
            return stream.IgnoreBits(3 * 32);
        if (klass == common.quaternion)
            return stream.IgnoreBits(4 * 32);
        return false;
    }
    case MONO_TYPE_SZARRAY: {
        int32_t length = 0;
        // The order of the tests matters: the type is checked before anything is read, and the
        // length is known to be non-negative and to fit what is left before it is turned into a
        // bit count to skip.
        return IsByteArray(type) && stream.Read(length) && length >= 0 &&
               static_cast<uint64_t>(length) * 8 <= stream.GetNumberOfUnreadBits() &&
               stream.IgnoreBits(static_cast<uint32_t>(length) * 8);
    }
    default:
        return false;
    }
}

// Writes one supplied argument (already checked against its parameter).
void WriteArgument(MonoType* type, MonoObject* argument, DeltaBitPacker& packer, const CommonScriptingClasses& common)
{
    // The switch follows the declared type. Unboxing and the casts below rely on CheckArgument
    // having found the argument non-null-typed and of the same kind; a wrong type would be read as
    // foreign bytes.
    const int kind = mono_type_get_type(type);
    // Strings and arrays are references; everything else arrives boxed.
    void* data = kind == MONO_TYPE_STRING || kind == MONO_TYPE_SZARRAY ? nullptr : mono_object_unbox(argument);
    switch (kind)
    {
    case MONO_TYPE_BOOLEAN: {
        // Any non-zero managed byte counts as true, and the packer gets a normal native bool.
        bool value = *static_cast<MonoBoolean*>(data) != 0;
        packer.SerializeBool(value);
        return;
    }
    case MONO_TYPE_I4:
        packer.SerializeInt(*static_cast<int32_t*>(data));
        return;
    case MONO_TYPE_R4:
        packer.SerializeFloat(*static_cast<float*>(data), 0.0f);
        return;
    case MONO_TYPE_STRING: {
        std::string text = ManagedStringToString(reinterpret_cast<MonoString*>(argument));
        packer.SerializeString(text);
        return;
    }
    case MONO_TYPE_VALUETYPE: {
        MonoClass* klass = mono_class_from_mono_type(type);
        // The value types that CheckArgument lets through, compared by class because they share
        // one type kind. A struct added there but not here would write nothing, and the receiver
        // would read the next argument's bits in its place.
        if (klass == common.networkPlayer)
            packer.SerializeInt(*static_cast<int32_t*>(data));
        else if (klass == common.networkViewID)
            packer.SerializeViewID(*static_cast<NetworkViewID*>(data));
        else if (klass == common.vector3)
            packer.SerializeVector3(*static_cast<float(*)[3]>(data), 0.0f);
        else if (klass == common.quaternion)
            packer.SerializeQuaternion(*static_cast<float(*)[4]>(data), 0.0f);
        return;
    }
    case MONO_TYPE_SZARRAY: {
        MonoArray* array = reinterpret_cast<MonoArray*>(argument);
        // Sent even for an empty array, since the receiver reads a length first in either case.
        int32_t length = static_cast<int32_t>(mono_array_length(array));
        packer.SerializeInt(length);
        if (length > 0)
            packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, 1, 0)), length);
        return;
    }
    default:
        return;
    }
}

// Why the argument does not fit the parameter; empty when it does.
bool CheckArgument(MonoType* type, MonoObject* argument, int index, MonoMethod* method,
                   const CommonScriptingClasses& common, int32_t context)
{
    // Every refusal is logged against the script's instance ID before false is returned, so the
    // caller adds no message of its own. The argument must not be null, because its class is taken
    // right away.
    const char* name = MethodName(method);
    MonoClass* argumentClass = mono_object_get_class(argument);
    MonoType* argumentType = mono_class_get_type(argumentClass);
    const int kind = mono_type_get_type(type);
    auto mismatch = [&] {
        ErrorString(FormatToString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. "
                                   "Expected '%s' but got '%s'",
                                   name, index, TypeName(type).c_str(), TypeName(argumentType).c_str()),
                    context);
        return false;
    };
    auto unsupported = [&] {
        ErrorString(FormatToString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, index,
                                   TypeName(type).c_str()),
                    context);
        return false;
    };
    // No conversion takes place: an int supplied for a float parameter has a different kind and is
    // refused, with both type names in the message.
    if (mono_type_get_type(argumentType) != kind)
        return mismatch();
    switch (kind)
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_I4:
    case MONO_TYPE_R4:
        return true;
    case MONO_TYPE_STRING: {
        char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(argument));
        const size_t bytes = text != nullptr ? std::strlen(text) : 0;
        mono_free(text);
        if (bytes >= kMaxRPCStringBytes)
            ErrorString("Strings sent via RPC calls may not be larger than 4096 UTF8 characters", context);
        return true;
    }
    case MONO_TYPE_VALUETYPE: {
        MonoClass* klass = mono_class_from_mono_type(type);
        // All structs share the kind VALUETYPE, so the test above would accept a Quaternion for a
        // Vector3. Only the class tells them apart.
        if (argumentClass != klass)
            return mismatch();
        // NetworkMessageInfo is absent from this list: a caller that supplies one explicitly gets
        // the "not supported" error, since the receiver makes its own.
        if (klass == common.networkPlayer || klass == common.networkViewID || klass == common.vector3 ||
            klass == common.quaternion)
            return true;
        return unsupported();
    }
    case MONO_TYPE_SZARRAY:
        // Both sides are tested because the kind says only "array": an int[] supplied for a byte[]
        // parameter reaches this point too.
        return IsByteArray(type) && IsByteArray(argumentType) ? true : unsupported();
    default:
        return unsupported();
    }
}

// Runs the method on the live instance. False means that there is no instance or that the method
// threw; the exception is logged here and goes no further.
bool Invoke(MonoBehaviour& behaviour, MonoMethod* method, void** arguments)
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour.GetInstanceID());
        return false;
    }
    // The method may have destroyed its own script while it ran, so the instance is checked again
    // before a coroutine is tied to it. A void method gives a null result and stops here.
    if (result != nullptr && behaviour.IsInstanceAlive())
        CreateCoroutine(behaviour, method, result);
    return true;
}
} // namespace

// Built on the first call and shared by all callers afterwards.
MonoNetworkScriptHooks& GetMonoNetworkScriptHooks()
{
    static MonoNetworkScriptHooks hooks;
    return hooks;
}

// Null for a null stream, without the common classes, or when the stream holds no packer, as after
// SerializeScriptState has cleared it. The packer is borrowed and belongs to the native caller of
// that method, so it must not be kept or deleted.
DeltaBitPacker* GetManagedBitStreamPacker(MonoObject* stream)
{
    const CommonScriptingClasses* common = Common();
    MonoClassField* field = common != nullptr ? PackerField(common->bitStream) : nullptr;
    if (stream == nullptr || field == nullptr)
        return nullptr;
    DeltaBitPacker* packer = nullptr;
    mono_field_get_value(stream, field, &packer);
    return packer;
}

// Gives 1 with the method set, 0 when the loaded script has no method of that name, and -1 after
// logging an error. The output is left untouched unless the result is 1. The cast is unchecked, so
// the component must be a MonoBehaviour.
int MonoNetworkScriptHooks::FindRPCMethod(Component& script, const char* name, void*& method)
{
    auto& behaviour = static_cast<MonoBehaviour&>(script);
    const CommonScriptingClasses* common = Common();
    MonoScript* monoScript = behaviour.GetScript();
    if (monoScript != nullptr && common != nullptr)
    {
        const auto& methods = monoScript->GetMethodMap();
        if (auto it = methods.find(name); it != methods.end())
        {
            if (HasRPCAttribute(it->second, common->rpc))
            {
                method = it->second;
                return 1;
            }
            ErrorString(FormatToString("RPC call failed because the function '%s' in '%s' does not have the RPC "
                                       "attribute. You need to add the RPC attribute in front of the function "
                                       "declaration",
                                       name, monoScript->GetClassName().c_str()),
                        script.GetInstanceID());
            return -1;
        }
        // Absence of the name is only conclusive when the script has an instance. That case stays
        // quiet; without an instance the script counts as not loaded and the error below is
        // logged.
        if (behaviour.GetInstance() != nullptr)
            return 0;
    }
    ErrorString(FormatToString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
                script.GetInstanceID());
    return -1;
}

// Works in two passes: the first checks every argument, the second writes. A refused call
// therefore leaves the stream untouched, and with write false the method is a pure check.
bool MonoNetworkScriptHooks::PackRPCParameters(Component& script, void* method, NetKit::BitStream& stream,
                                               void* arguments, NetworkView& view, bool write)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr)
        return false;
    auto* monoMethod = static_cast<MonoMethod*>(method);
    auto* array = static_cast<MonoArray*>(arguments);
    const std::vector<MonoType*> parameters = ParameterTypes(monoMethod);
    const int p = static_cast<int>(parameters.size());
    const int a = array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
    const int32_t context = script.GetInstanceID();
    const char* name = MethodName(monoMethod);
    // One parameter more than supplied is allowed for now, as it may be a trailing
    // NetworkMessageInfo. For (int, string, NetworkMessageInfo) with two arguments, p is 3 and a
    // is 2.
    if (p != a && p != a + 1)
    {
        ErrorString(FormatToString("Sending RPC '%s' failed because the number of supplied parameters doesn't match "
                                   "the rpc declaration. Expected %d but got %d parameters.",
                                   name, p, a),
                    context);
        return false;
    }
    (void)view;
    for (int i = 0; i < p; ++i)
    {
        // Reached only on the last round, since p is at most a + 1. There is no array element for
        // this parameter, so it must be settled before mono_array_get: NetworkMessageInfo ends the
        // check with success, anything else is a count error.
        if (i == a)
        {
            if (mono_type_get_type(parameters[i]) == MONO_TYPE_VALUETYPE &&
                mono_class_from_mono_type(parameters[i]) == common->networkMessageInfo)
                break;
            ErrorString(FormatToString("Sending RPC '%s' failed because the number of supplied parameters doesn't "
                                       "match the RPC declaration. Expected %d but got %d parameters.",
                                       name, p, a),
                        context);
            return false;
        }
        MonoObject* argument = mono_array_get(array, MonoObject*, i);
        if (argument == nullptr)
        {
            ErrorString(FormatToString("Sending RPC failed because '%s' parameter %d was null", name, i), context);
            return false;
        }
        if (!CheckArgument(parameters[i], argument, i, monoMethod, *common, context))
            return false;
    }
    if (!write)
        return true;
    DeltaBitPacker packer(stream, false);
    // Runs to a, not p, so an omitted NetworkMessageInfo is not looked up in the array and adds
    // nothing to the stream.
    for (int i = 0; i < a; ++i)
        WriteArgument(parameters[i], mono_array_get(array, MonoObject*, i), packer, *common);
    return true;
}

bool MonoNetworkScriptHooks::UnpackAndInvokeRPC(Component& script, void* method, NetKit::BitStream& stream,
                                                const NetworkMessageInfo& info, NetworkView&)
{
    const CommonScriptingClasses* common = Common();
    auto& behaviour = static_cast<MonoBehaviour&>(script);
    auto* monoMethod = static_cast<MonoMethod*>(method);
    if (common == nullptr || behaviour.GetInstance() == nullptr)
        return false;
    const std::vector<MonoType*> parameters = ParameterTypes(monoMethod);
    UnpackedArguments arguments;
    // One slot per parameter is set up in advance: ReadArgument gets a reference into pointers,
    // which must not be resized while the loop runs.
    arguments.values.reserve(parameters.size());
    arguments.pointers.resize(parameters.size(), nullptr);
    // True puts the packer in reading mode, where PackRPCParameters passes false to write. One
    // packer serves all parameters, so they are taken in the order they were written.
    DeltaBitPacker packer(stream, true);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (!ReadArgument(parameters[i], packer, stream, info, *common, arguments, arguments.pointers[i]))
        {
            ErrorString(FormatToString("Failed to invoke arriving RPC method because the parameters didn't match the "
                                       "function declaration. '%s' of '%s'.",
                                       MethodName(monoMethod), ClassNameOf(monoMethod)),
                        script.GetInstanceID());
            return false;
        }
    }
    // The argument set is destroyed only after Invoke has returned, so the value buffers and
    // pinned objects outlast the managed call.
    return Invoke(behaviour, monoMethod, arguments.pointers.data());
}

// A dry run of UnpackAndInvokeRPC: it consumes the stream it is given but makes no managed objects
// and calls nothing.
bool MonoNetworkScriptHooks::MatchesRPCArguments(Component&, void* method, NetKit::BitStream& stream)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr)
        return false;
    for (MonoType* parameter : ParameterTypes(static_cast<MonoMethod*>(method)))
        if (!SkipArgument(parameter, stream, *common))
            return false;
    // Whole bytes can leave up to 7 padding bits: a bool and an int take 33 bits, which fill 5
    // bytes and leave 7. Eight or more bits left mean data that these parameters do not account
    // for.
    return stream.GetNumberOfUnreadBits() < 8;
}

void MonoNetworkScriptHooks::SerializeScriptState(Component& script, DeltaBitPacker& packer,
                                                  const NetworkMessageInfo& info)
{
    auto& behaviour = static_cast<MonoBehaviour&>(script);
    const CommonScriptingClasses* common = Common();
    MonoMethod* method = behaviour.GetMethod(MonoScript::kSerializeNetView);
    // An inactive script, or one without this method, is passed over silently and neither reads
    // nor writes any bits.
    if (common == nullptr || method == nullptr || !behaviour.IsActive() || behaviour.GetInstance() == nullptr)
        return;
    MonoClassField* field = PackerField(common->bitStream);
    MonoObject* stream = mono_object_new(mono_domain_get(), common->bitStream);
    if (field == nullptr || stream == nullptr)
        return;
    // Pinned until the packer pointer has been cleared, because the native code still uses the
    // object after the script's method returns.
    const uint32_t handle = mono_gchandle_new(stream, 1);
    DeltaBitPacker* pointer = &packer;
    // Mono copies the field's value from the address it is given, so this passes the address of
    // the pointer, not the packer itself.
    mono_field_set_value(stream, field, &pointer);
    // The argument list takes non-const addresses, so the script gets a copy and cannot change the
    // caller's info.
    NetworkMessageInfo copy = info;
    void* arguments[] = {stream, &copy};
    MonoObject* exception = nullptr;
    // Called directly, not through Invoke: the result is ignored, so no coroutine is started. An
    // exception comes back through the last argument instead of unwinding, so the cleanup below
    // still runs.
    mono_runtime_invoke(method, behaviour.GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, behaviour.GetInstanceID());
    // A script that keeps the stream gets null-reference exceptions from now on.
    pointer = nullptr;
    mono_field_set_value(stream, field, &pointer);
    mono_gchandle_free(handle);
}

void MonoNetworkScriptHooks::NetworkInstantiate(Component& script, const NetworkMessageInfo& info)
{
    auto& behaviour = static_cast<MonoBehaviour&>(script);
    if (behaviour.GetScript() == nullptr)
    {
        ErrorString(FormatToString("Network instantiated object, %s, has a missing script component attached",
                                   behaviour.GetName()),
                    behaviour.GetInstanceID());
        return;
    }
    MonoMethod* method = behaviour.GetMethod(MonoScript::kNetworkInstantiate);
    if (method == nullptr)
        return;
    NetworkView* view = script.GetGameObject().QueryComponent<NetworkView>();
    // An empty stream is enough for a method that takes nothing or just a NetworkMessageInfo,
    // since neither needs bits. Any other parameter type fails to read, and the mismatch error is
    // logged.
    NetKit::BitStream empty;
    if (view != nullptr)
        UnpackAndInvokeRPC(script, method, empty, info, *view);
    else
    {
        // UnpackAndInvokeRPC needs a view by reference, so without one the single argument is
        // built here and the method is invoked directly.
        NetworkMessageInfo copy = info;
        void* arguments[] = {&copy};
        Invoke(behaviour, method, arguments);
    }
}
