// Validity check of the character controller description.
#include "Platform/PhysicsKit/ControllerDesc.h"

#include <cmath>

namespace PhysicsKit
{

// Rejects a controller description with a non-finite number, an out-of-range size or limit, or an
// up axis other than +Y.
bool CapsuleControllerDesc::isValid() const
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    if (upDirection != kControllerUpY)
        return false;
    // Height 0 is allowed and leaves a sphere; infinity would pass the lower bounds, hence the
    // finite checks.
    return std::isfinite(radius) && radius > 0.0f && std::isfinite(height) && height >= 0.0f &&
           std::isfinite(slopeLimit) && slopeLimit >= 0.0f && slopeLimit <= 1.0f && std::isfinite(skinWidth) &&
           skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f;
}

} // namespace PhysicsKit
