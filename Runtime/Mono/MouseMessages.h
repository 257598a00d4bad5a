// The player's once-per-frame pass of the mouse messages: the engine assembly's mouse sender
// finds what is under the pointer and sends the press, drag, release and hover messages.
#pragma once

// Does nothing while no engine assembly is loaded; exceptions of the pass are logged.
void SendMouseEvents();
