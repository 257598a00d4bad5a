// Registration of the light module's engine classes.
#pragma once

// The light class with its class init callback.
void RegisterLightClasses();
