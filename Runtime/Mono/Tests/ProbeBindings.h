// The native entry point the probe assembly reaches through P/Invoke to "__Internal".
#pragma once

extern "C" int VorixProbeAddThousand(int value);
