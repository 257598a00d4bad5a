// The networking subsystem's engine classes, entered after the engine core's.
#pragma once

void RegisterNetworkClasses();
