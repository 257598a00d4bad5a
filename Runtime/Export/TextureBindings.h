// What the texture bindings share with other bindings: whether scripts may still read the
// screen (cleared once an image downloaded without cross-domain permission reaches a texture).
#pragma once

bool IsScriptScreenReadAllowed();
void SetScriptScreenReadAllowed(bool allowed);
