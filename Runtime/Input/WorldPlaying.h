// The world-playing flag: whether the game world plays (scripts run). The player sets it for
// its whole run; the time manager's reset, destruction and scripts read it.
#pragma once

bool IsWorldPlaying();
void SetWorldPlaying(bool playing);
