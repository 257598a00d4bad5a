// The texture and font classes, entered after the engine core's.
#pragma once

void RegisterGraphicsClasses();
