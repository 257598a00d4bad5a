// The registration of the script bridge's engine classes, which the engine core's class
// list cannot name because they live in a library above it.
#pragma once

void RegisterMonoClasses();
