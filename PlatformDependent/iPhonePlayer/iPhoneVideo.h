// Full-screen movies and vibration for scripts: a movie pauses the player for as long as it
// plays and resumes it when it ends or is cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Math/Color.h"

// A path or URL; only one movie plays at a time, and an empty path does nothing.
void PlayFullScreenMovie(const std::string& path, ColorRGBA32 color, int32_t controlMode, int32_t scalingMode,
                         bool isURL);
// A URL as given, or a file URL of the path inside the application bundle.
std::string MovieURLFromPath(const std::string& path, bool isURL);
// The system's vibration sound.
void Vibrate();
