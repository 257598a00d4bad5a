// The renderer base, scene and occlusion-area classes, entered after the engine core's.
#pragma once

void RegisterRenderClasses();
