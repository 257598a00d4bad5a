// The walk over a managed object's stored fields, written once for the four transfer backends:
// values move in place inside the managed object, strings, references, nested objects, arrays
// and lists through the runtime. No count or type information precedes the fields: reader and
// writer agree by walking the same class.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptFieldLayout.h"

class TypeTreeTransfer;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;

// One step of the walk: one managed object and one class of its hierarchy. The object is
// null when the type tree describes a class without one (and where data has no object to
// go to: it is then read and dropped, or written as defaults).
struct MonoInstanceTransferInfo
{
    MonoObject* instance = nullptr;
    const ScriptFieldLayout* layout = nullptr;
    // 0 for a behaviour's script class, one more for each nested object; base classes keep
    // the depth of the class that derives from them.
    int32_t depth = 0;
};

// Where an array or list field's elements live: the owner holds the array field (the walked
// object, or the list object for a list).
struct MonoArrayTransferInfo
{
    MonoObject* owner = nullptr;
    MonoClassField* field = nullptr;
    MonoObject* list = nullptr;
    MonoArray* array = nullptr;
    int32_t count = 0;
};

template <class TransferFunction> class ScriptFieldTransfer
{
public:
    // The context object's instance ID goes with every log line of the walk.
    ScriptFieldTransfer(TransferFunction& transfer, int32_t contextInstanceID)
        : m_Transfer(transfer), m_ContextInstanceID(contextInstanceID)
    {
    }
    ScriptFieldTransfer(const ScriptFieldTransfer&) = delete;
    ScriptFieldTransfer& operator=(const ScriptFieldTransfer&) = delete;

    // Base classes first, then the class's own fields in declaration order.
    void Transfer(const MonoInstanceTransferInfo& info);

private:
    // False when the walk of the step ends at this field (nesting too deep).
    bool TransferField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info);
    void TransferValueField(const ScriptFieldEntry& entry, MonoObject* owner);
    template <class T> void TransferInPlace(const ScriptFieldEntry& entry, uint8_t* address);
    void TransferByteInPlace(const ScriptFieldEntry& entry, uint8_t* address);
    void TransferStringField(const ScriptFieldEntry& entry, MonoObject* owner);
    void TransferReferenceField(const ScriptFieldEntry& entry, MonoObject* owner);
    void TransferNestedField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info);
    MonoInstanceTransferInfo PrepareNestedClassTransfer(const ScriptFieldEntry& entry,
                                                        const MonoInstanceTransferInfo& info);
    void ApplyGUIStyleAfterTransfer(const MonoInstanceTransferInfo& info);

    void TransferArrayField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info);
    MonoArrayTransferInfo ResolveArrayOrListField(const ScriptFieldEntry& entry, MonoObject* instance);
    void TransferValueArrayOfKind(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target);
    template <class T> void TransferValueArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target);
    void TransferStringArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target);
    void TransferReferenceArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target);
    void TransferNestedArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target, int32_t depth);
    int32_t ReadNestedArrayCount(const ScriptFieldEntry& entry);
    MonoObject* NestedElementAt(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target, int32_t index);
    void ReplaceArray(MonoArrayTransferInfo& target, const ScriptFieldEntry& entry, MonoArray* array, int32_t count);

    void TransferReferenceNode(const char* name, const std::string& typeName, TransferMetaFlags metaFlags);
    // Reading, or remapping with write-back: the walk stores what the backend produced.
    bool StoresResults() const;
    MonoObject* NewFieldObject(MonoClass* klass) const;
    // The managed object a stored reference names, or null when it is not of the field's class.
    MonoObject* ReferencedObject(int32_t instanceID, MonoClass* fieldClass, const char* fieldName) const;
    void ReportUnsupportedEnum(const ScriptFieldEntry& entry) const;

    TransferFunction& m_Transfer;
    int32_t m_ContextInstanceID;
};

extern template class ScriptFieldTransfer<TypeTreeTransfer>;
extern template class ScriptFieldTransfer<BinaryWriteTransfer>;
extern template class ScriptFieldTransfer<BinaryReadTransfer>;
extern template class ScriptFieldTransfer<PPtrRemapTransfer>;
