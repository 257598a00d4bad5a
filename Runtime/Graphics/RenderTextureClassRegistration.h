// The render texture class, entered after the texture classes.
#pragma once

void RegisterRenderTextureClasses();
