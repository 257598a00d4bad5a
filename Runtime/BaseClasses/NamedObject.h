// The base of every named asset (textures, meshes, materials, shaders, clips, fonts, text
// assets, ...): its one serialized field is its name.
#pragma once

#include <string>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeUtility.h"

class NamedObject : public EditorExtension
{
    VORIX_ABSTRACT_OBJECT_CLASS(NamedObject, EditorExtension)

public:
    NamedObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // Replacing the name with the same text leaves the dirty bit alone.
    void SetName(const char* name) override;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    std::string m_Name;
};

template <class TransferFunction> inline void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Metaflag 1, as every asset name carries.
    transfer.Transfer(m_Name, "m_Name", 1);
}
