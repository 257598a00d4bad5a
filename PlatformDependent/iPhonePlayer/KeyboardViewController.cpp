// The keyboard's view controller: its view and its autorotation answer.
#include "PlatformDependent/iPhonePlayer/KeyboardViewController.h"

KeyboardViewController::KeyboardViewController(const bool (&autorotation)[kOrientationFlagCount])
    : m_Autorotation(autorotation)
{
}

bool KeyboardViewController::ShouldAutorotateToInterfaceOrientation(int orientation) const
{
    if (orientation >= 1 && orientation <= 4)
        return m_Autorotation[orientation];
    return m_Autorotation[0];
}
