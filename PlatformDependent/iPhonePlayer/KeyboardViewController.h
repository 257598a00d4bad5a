// The hidden controller whose view holds the current keyboard's toolbar and input view; it
// answers the autorotation question from the keyboard's autorotation flags.
#pragma once

#include "Platform/Host/HostView.h"

class KeyboardViewController
{
public:
    // Index 1 to 4 by interface orientation; index 0 answers every other value.
    static constexpr int kOrientationFlagCount = 5;

    explicit KeyboardViewController(const bool (&autorotation)[kOrientationFlagCount]);

    bool ShouldAutorotateToInterfaceOrientation(int orientation) const;

    HostView& GetView() { return m_View; }

private:
    HostView m_View;
    const bool (&m_Autorotation)[kOrientationFlagCount];
};
