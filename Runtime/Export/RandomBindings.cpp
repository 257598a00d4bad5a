// Internal calls of VorixEngine.Random: every value comes from the one script random generator,
// so a seed set by a script gives the same sequence for the same calls.
#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"

int32_t Random_get_seed()
{
    return static_cast<int32_t>(GetScriptingRandom().GetSeed());
}

void Random_set_seed(int32_t value)
{
    GetScriptingRandom().SetSeed(static_cast<uint32_t>(value));
}

float Random_Range(float min, float max)
{
    return GetScriptingRandom().RangeFloat(min, max);
}

int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    return GetScriptingRandom().RangeInt(min, max);
}

float Random_get_value()
{
    return GetScriptingRandom().GetFloat();
}

Vector3f Random_get_insideUnitSphere()
{
    return GetScriptingRandom().InsideUnitSphere();
}

void Random_GetRandomUnitCircle(Vector2f* output)
{
    *output = GetScriptingRandom().InsideUnitCircle();
}

Vector3f Random_get_onUnitSphere()
{
    return GetScriptingRandom().OnUnitSphere();
}

Quaternionf Random_get_rotation()
{
    return GetScriptingRandom().RandomRotation();
}
