// The line and trail renderer classes, entered after the engine core's and the render classes.
#pragma once

void RegisterLineRendererClasses();
