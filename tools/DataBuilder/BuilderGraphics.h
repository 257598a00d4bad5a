// The graphics device of the data builder: shaders and materials are built as the player
// builds them, which needs a device, so the builder keeps one on a small headless surface
// while it runs.
#pragma once

#include <memory>

#include "Platform/Host/HostSurface.h"

class BuilderGraphics
{
public:
    BuilderGraphics() = default;
    // The device goes with the error shader that holds its state objects.
    ~BuilderGraphics();
    BuilderGraphics(const BuilderGraphics&) = delete;
    BuilderGraphics& operator=(const BuilderGraphics&) = delete;

    // False when no surface or device could be made.
    bool Start();

private:
    std::unique_ptr<HostSurface> m_Surface;
};
