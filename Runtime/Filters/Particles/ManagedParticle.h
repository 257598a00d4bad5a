// The particle as scripts see it (60 bytes): angles in degrees and the colour as four floats.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>

struct ManagedParticle
{
    Vector3f position;
    Vector3f velocity;
    float size = 0.0f;
    // Degrees and degrees per second.
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    float energy = 0.0f;
    float startEnergy = 0.0f;
    ColorRGBAf color;
};
static_assert(sizeof(ManagedParticle) == 60 && offsetof(ManagedParticle, color) == 44,
              "the script particle is 60 bytes with its colour last");

// The arguments of a script's emission of one particle (56 bytes): angles in degrees and the
// colour as four floats.
struct ManagedEmitArguments
{
    Vector3f position;
    Vector3f velocity;
    float size = 0.0f;
    float energy = 0.0f;
    ColorRGBAf color;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
};
static_assert(sizeof(ManagedEmitArguments) == 56 && offsetof(ManagedEmitArguments, color) == 32,
              "the script emission arguments are 56 bytes with the colour at 32");
