// The managed runtime shared by every bridge test of this executable: started once on
// the built engine assembly and the probe assembly, shut down after the last test. The bridge
// tests read the log through the tests' one recorder.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Mono/MonoIncludes.h"

struct MonoTestRuntime
{
    std::vector<std::string> searchPaths;
    std::string startOutput;
    MonoImage* engineImage = nullptr;
    MonoImage* probeImage = nullptr;
};

const MonoTestRuntime& GetMonoTestRuntime();

// Calls a static method of VorixTests.Probes that returns a string or an int.
std::string CallProbeString(const char* method, void** arguments = nullptr, int argumentCount = 0);
int CallProbeInt(const char* method, void** arguments, int argumentCount);
// The same for a static method of another class of the VorixTests namespace; "<null>" for a
// null result. An exception fails the test.
std::string CallProbeClassString(const char* className, const char* method, void** arguments, int argumentCount);
