// Registration of the projector engine class.
#pragma once

// The projector component with its (empty) class callbacks.
void RegisterProjectorClasses();
