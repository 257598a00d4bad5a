// The process-wide world-playing flag; the player plays from the start.
#include "Runtime/Input/WorldPlaying.h"

namespace
{
bool& WorldPlayingFlag()
{
    static bool playing = true;
    return playing;
}
} // namespace

bool IsWorldPlaying()
{
    return WorldPlayingFlag();
}

void SetWorldPlaying(bool playing)
{
    WorldPlayingFlag() = playing;
}
