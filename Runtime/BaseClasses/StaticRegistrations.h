// The one initialisation routine that sets up process-wide engine vocabulary before
// anything else runs: registry tables, message identifiers, shader property names and
// keywords, and the fixed-block pools. It replaces static initialisers, whose order
// across source files is not defined, with one fixed order.
#pragma once

class MemoryPool;

// Call first thing in main. Runs once; later calls do nothing.
void RunStaticRegistrations();

// The pools set up by the routine, for the owners that allocate from them.
MemoryPool& GetDelayedCallNodePool();
MemoryPool& GetIntermediateRendererPool();
MemoryPool& GetSceneSlotPool();
