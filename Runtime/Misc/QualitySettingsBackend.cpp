// The process-wide table of the quality settings' backend.
#include "Runtime/Misc/QualitySettingsBackend.h"

QualitySettingsBackend& GetQualitySettingsBackend()
{
    static QualitySettingsBackend backend;
    return backend;
}
