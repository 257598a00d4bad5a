// Loading objects by managed type from a list of candidate instance IDs (resource paths,
// asset-bundle entries): the first match, or every match as an array of Object.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// Each candidate is resolved (loaded from its file when needed) and matches when its managed
// object is of the type or derives from it; a game object that does not match gives its
// first component of the type instead. A null type raises NullReferenceException.
// The first match, or null.
MonoObject* LoadFirstOfManagedType(const std::vector<int32_t>& candidates, MonoReflectionType* type);
// Every match in candidate order, as a new managed array of VorixEngine.Object.
MonoArray* LoadAllOfManagedType(const std::vector<int32_t>& candidates, MonoReflectionType* type);
