// Validity and evaluation of the tyre-force function.
#include "Platform/PhysicsKit/KitRecords.h"

#include <cmath>

namespace PhysicsKit
{

bool TireFunctionDesc::isValid() const
{
    const float values[] = {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffnessFactor};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return extremumSlip > 0.0f && extremumSlip < asymptoteSlip && extremumValue > 0.0f && asymptoteValue > 0.0f &&
           stiffnessFactor >= 0.0f;
}

float TireFunctionDesc::evaluate(float slip) const
{
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip)
    {
        // Rises with its steepest slope at zero slip and flattens into the extremum.
        const float t = s / extremumSlip;
        value = extremumValue * t * (2.0f - t);
    }
    else if (s < asymptoteSlip)
    {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    }
    else
    {
        value = asymptoteValue;
    }
    return std::copysign(value * stiffnessFactor, slip);
}

} // namespace PhysicsKit
