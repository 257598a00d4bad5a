// The list of objects that a level's shared-assets file asks the loading thread to read
// before the level itself.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <vector>

class PreloadData : public NamedObject
{
    VORIX_OBJECT_CLASS(PreloadData, NamedObject)
    VORIX_DECLARE_OBJECT_SERIALIZE()

public:
    PreloadData(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}

    std::vector<PPtr<Object>>& GetAssets() { return m_Assets; }
    const std::vector<PPtr<Object>>& GetAssets() const { return m_Assets; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::vector<PPtr<Object>> m_Assets;
};
