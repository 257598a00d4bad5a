// Registration of the engine classes that draw with the cameras: halos, trees and wind zones.
#pragma once

// The halo manager, the halo component, the tree and the wind zone with their class callbacks.
void RegisterLightCameraClasses();
