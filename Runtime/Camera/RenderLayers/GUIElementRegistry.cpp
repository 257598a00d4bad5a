// Applying the queued changes of the GUI element set.
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"

void GUIElementRegistry::ApplyPendingChanges()
{
    for (const auto& [add, instanceID] : m_Pending)
    {
        if (add)
            m_Elements.insert(instanceID);
        else
            m_Elements.erase(instanceID);
    }
    m_Pending.clear();
}

GUIElementRegistry& GetGUIElementRegistry()
{
    static GUIElementRegistry registry;
    return registry;
}
