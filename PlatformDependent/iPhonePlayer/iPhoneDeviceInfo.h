// Device information of the player: the device generation from the machine name, the device's
// strings (each read once and kept), the screen's dimming, and the fixed system facts.
#pragma once

#include <cstdint>
#include <string>

// Generation numbers of the known devices; 0 for a machine the table does not list. The
// device's is computed once, with a console line when its machine is not known.
int32_t GetDeviceGenerationOfMachine(const std::string& machine);
int32_t GetDeviceGeneration();
const std::string& GetSystemName();
const std::string& GetDeviceName();
const std::string& GetUniqueIdentifier();
const std::string& GetSystemVersion();
const std::string& GetDeviceModel();

// Whether the idle timer may dim the screen.
void SetScreenCanDarken(bool allowed);
bool GetScreenCanDarken();

int32_t GetProcessorCount();
// Megabytes.
int32_t GetSystemMemorySize();
// The script-visible system-language value.
int32_t GetSystemLanguage();
std::string GetOperatingSystem();
std::string GetProcessorType();
int32_t GetDefaultLayer();
