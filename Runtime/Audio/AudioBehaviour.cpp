// The audio behaviour base: its registry entry only.
#include "Runtime/Audio/AudioBehaviour.h"
