// The grab pass of shaders: the screen of the camera being rendered copied into a temporary
// render texture, bound as _GrabTexture with the matrix that maps eye space onto it.
#pragma once

// Installs the shader runtime's grab-pass hooks (camera class registration).
void InstallGrabPassHooks();
// True when render textures are enabled and the device runs image effects.
bool CanGrabScreen();
// Copies the current camera's rectangle into a new temporary texture and binds it; the
// texture of the previous grab goes back to the pool. Nothing without a current camera.
void GrabScreenForGrabPass();
// Forgets the grab texture without releasing it (the temporary textures were all dropped).
void ResetGrabPassTexture();
