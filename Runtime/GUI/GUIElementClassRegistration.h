// The GUI element, GUI layer, render layer and pipeline classes, entered after the engine
// core's and the texture and shader classes.
#pragma once

void RegisterGUIElementClasses();
