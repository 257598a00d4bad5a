// Named assets: the name and its field list.
#include "Runtime/BaseClasses/NamedObject.h"

void NamedObject::SetName(const char* name)
{
    if (m_Name == name)
        return;
    m_Name = name;
    SetDirty();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
