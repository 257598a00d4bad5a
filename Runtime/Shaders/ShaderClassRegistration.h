// The registration of the shader asset, material and program text classes, entered after the
// engine core's; it also lets the script mapper hand out the parsed form of shaders it finds.
#pragma once

void RegisterShaderClasses();
