// One published graphics device on a headless surface for a whole test run, as the player has
// one: shaders and textures made during the run keep the device's state objects, so the device
// outlives every test and goes only after the engine's clean-up.
#pragma once

#include "Platform/Host/HostSurface.h"

// Opens the surface of the size, reads the capabilities from it and publishes a device on it,
// once per run: later calls return the surface already open. Null when the headless context
// cannot be made.
HostSurface* OpenTestDevice(int width, int height);
// The same on a square surface, with the built-in textures (which texture stages without a
// texture of their own sample) made once with the device.
HostSurface* OpenTestDeviceWithBuiltinTextures(int size);
bool HasTestDevice();
// Destroys the shared error shader, the device and the surface, if they were opened.
void CloseTestDevice();
