// Walking an assembly's methods for internal calls and comparing them with a table.
#include "Runtime/Export/InternalCallCheck.h"

#include <map>
#include <set>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Recurses outward through the enclosing classes: for Inner in Ns.Outer the inner call gives
// "Ns.Outer" and this one appends "/Inner". Only the outermost class adds its namespace.
std::string ClassFullName(MonoClass* klass)
{
    if (MonoClass* outer = mono_class_get_nesting_type(klass))
        return ClassFullName(outer) + "/" + mono_class_get_name(klass);
    // A null or empty namespace adds no dot, so a global class is written "Foo" and not ".Foo".
    const char* ns = mono_class_get_namespace(klass);
    std::string name = ns != nullptr && ns[0] != '\0' ? std::string(ns) + "." : std::string();
    return name + mono_class_get_name(klass);
}

bool IsInternalCall(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    // The return value holds the ordinary method flags and is dropped; the internal-call bit is
    // among the implementation flags, which come back through the pointer.
    mono_method_get_flags(method, &implementationFlags);
    return (implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0;
}

int NativeParameterCount(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    // The signature's count leaves out the receiver. An instance setter with one managed parameter
    // counts as 2, matching a native function that takes self and value.
    return static_cast<int>(mono_signature_get_param_count(signature)) +
           (mono_signature_is_instance(signature) ? 1 : 0);
}

// Full name to native parameter count of every internal call of the image.
std::vector<std::pair<std::string, int>> CollectInternalCalls(MonoImage* image)
{
    // A list of pairs rather than a map, so overloads of one name each keep their own parameter
    // count for the comparison.
    std::vector<std::pair<std::string, int>> calls;
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows are numbered from 1, so the loop includes typeCount itself.
    for (int row = 1; row <= typeCount; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        // A class the runtime cannot load is skipped, so table entries for its methods can turn up
        // as registrations without a method.
        if (klass == nullptr)
            continue;
        // The iterator has to start at null for each class; the runtime keeps its position in it
        // until the methods run out.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (IsInternalCall(method))
                calls.emplace_back(InternalCallFullName(method), NativeParameterCount(method));
        }
    }
    return calls;
}
} // namespace

std::string InternalCallFullName(MonoMethod* method)
{
    return ClassFullName(mono_method_get_class(method)) + "::" + mono_method_get_name(method);
}

InternalCallComparison CompareInternalCalls(MonoImage* image, const std::vector<InternalCallEntry>& table)
{
    InternalCallComparison result;
    // If a name is in the table twice, emplace keeps the first entry, and its count is the one
    // compared.
    std::map<std::string, int> registered;
    for (const InternalCallEntry& entry : table)
        registered.emplace(entry.name, entry.parameterCount);

    std::set<std::string> declared;
    for (const auto& [name, parameterCount] : CollectInternalCalls(image))
    {
        // Overloads share one name and so one registration, which must suit each.
        const bool first = declared.insert(name).second;
        const auto found = registered.find(name);
        if (found == registered.end())
        {
            // A missing name is reported once however many overloads it has, while count
            // mismatches are reported per overload: registered with 2, overloads of 2 and 3 give
            // one mismatch.
            if (first)
                result.unregisteredMethods.push_back(name);
            continue;
        }
        if (found->second != parameterCount)
            result.parameterCountMismatches.push_back(
                FormatToString("%s (native %d, managed %d)", name.c_str(), found->second, parameterCount));
    }
    // The reverse direction has to wait for the loop above, since the set of declared names is
    // complete only then.
    for (const InternalCallEntry& entry : table)
    {
        if (declared.count(entry.name) == 0)
            result.registrationsWithoutMethod.push_back(entry.name);
    }
    return result;
}

bool CheckInternalCalls(MonoImage* image, const std::vector<InternalCallEntry>& table)
{
    const InternalCallComparison comparison = CompareInternalCalls(image, table);
    for (const std::string& name : comparison.unregisteredMethods)
        ErrorString("Internal call " + name + " is declared by the managed assembly but not registered");
    for (const std::string& name : comparison.registrationsWithoutMethod)
        ErrorString("Internal call " + name + " is registered but no managed method declares it");
    for (const std::string& mismatch : comparison.parameterCountMismatches)
        ErrorString("Internal call " + mismatch + " takes another number of parameters than registered");
    return comparison.Matches();
}
