// The check of the mirrored managed value types against an assembly.
#include "Runtime/Mono/ManagedValueTypeLayouts.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Carries on after a wrong size or offset, so one run logs all the differences of the type.
bool CheckLayout(MonoImage* image, const ManagedValueTypeLayout& layout)
{
    MonoClass* klass = mono_class_from_name(image, layout.namespaceName, layout.className);
    // A reference type under the expected name counts as missing too. Without a value type there
    // is nothing to measure, so this is the one early exit.
    if (klass == nullptr || !mono_class_is_valuetype(klass))
    {
        ErrorString(FormatToString("Managed value type %s.%s is missing", layout.namespaceName, layout.className));
        return false;
    }
    bool matches = true;
    // This is the unboxed size, without an object header; the null declines the alignment.
    const int32_t size = mono_class_value_size(klass, nullptr);
    if (size != static_cast<int32_t>(layout.size))
    {
        ErrorString(FormatToString("Managed value type %s.%s has %d bytes, the engine expects %zu",
                                   layout.namespaceName, layout.className, size, layout.size));
        matches = false;
    }
    for (const ManagedFieldLayout& field : layout.fields)
    {
        // A field that is not found gets -1, which no expected offset equals, so it is logged as a
        // mismatch at offset -1. With the 16-byte header of a 64-bit runtime, a reported offset of
        // 24 becomes 8 and is compared with the mirror's offset.
        MonoClassField* managedField = mono_class_get_field_from_name(klass, field.name);
        // Field offsets of a value type count the object header of its boxed form.
        const long offset = managedField != nullptr
                                ? static_cast<long>(mono_field_get_offset(managedField)) - long(sizeof(MonoObject))
                                : -1;
        if (offset != static_cast<long>(field.offset))
        {
            ErrorString(FormatToString("Field %s of managed value type %s.%s is at offset %ld, the engine expects %zu",
                                       field.name, layout.namespaceName, layout.className, offset, field.offset));
            matches = false;
        }
    }
    return matches;
}
} // namespace

bool CheckManagedValueTypeLayouts(MonoImage* image, const std::vector<ManagedValueTypeLayout>& layouts)
{
    bool matches = true;
    // CheckLayout stands left of the && so that it runs for each layout, even after an earlier one
    // failed. An empty list passes.
    for (const ManagedValueTypeLayout& layout : layouts)
        matches = CheckLayout(image, layout) && matches;
    return matches;
}
