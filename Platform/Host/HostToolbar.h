// A toolbar of the host's window-system stand-in: a row of bar items, each either a view of its
// own or a Done button that runs an action on its target when tapped.
#pragma once

#include <vector>

#include "Platform/Host/HostView.h"

struct HostBarItem
{
    using Action = void (*)(void* target);

    // Null for a Done button.
    HostView* customView = nullptr;
    Action action = nullptr;
    void* target = nullptr;
};

class HostToolbar : public HostView
{
public:
    // Runs the action of the first Done button; answers whether there was one.
    bool TapDone()
    {
        for (const HostBarItem& item : items)
        {
            if (item.customView == nullptr && item.action != nullptr)
            {
                item.action(item.target);
                return true;
            }
        }
        return false;
    }

    std::vector<HostBarItem> items;
};
