// Registration of the lens-flare engine classes.
#pragma once

// The flare asset, the lens flare and the flare layer with their class callbacks; also hands
// lights the flare manager.
void RegisterFlareClasses();
