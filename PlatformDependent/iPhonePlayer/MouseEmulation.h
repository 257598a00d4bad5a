// The mouse that touches emulate for scripts and GUI code written for a mouse: one finger holds
// mouse button 0, two fingers buttons 0 and 1, three fingers buttons 0 to 2; the mouse sits at
// the mean position of the frame's touches, and the changes become GUI mouse events.
#pragma once

// Once per frame, at the end of the touch phases' ageing.
void UpdateMouseEmulationFromTouches();
