// The process-wide table of the player's subsystem entries.
#include "Runtime/Misc/PlayerHooks.h"

PlayerHooks& GetPlayerHooks()
{
    static PlayerHooks hooks;
    return hooks;
}
