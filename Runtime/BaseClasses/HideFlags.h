// The hide flags of an object (Object::GetHideFlags), as files store them and scripts set them.
#pragma once

enum HideFlags : int
{
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    // Not saved, and kept when a level is closed or unused assets are unloaded.
    kDontSave = 4,
    kNotEditable = 8,
    // The engine's own helper objects (built-in resources, hidden transforms and managers).
    kHideAndDontSave = kHideInHierarchy | kDontSave | kNotEditable,
};
