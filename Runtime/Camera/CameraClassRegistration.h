// The camera, render manager and skybox classes, entered after the render and light classes.
#pragma once

void RegisterCameraClasses();
