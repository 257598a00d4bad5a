// The minimal data builder: turns a JSON description of the game's scenes into a "Data" folder
// with "mainData" (global managers and the first scene) and "level%d" for the scenes after it.
#pragma once

#include <string>

// Builds the data folder from the description's text; false with a message on failure. The
// engine's classes must be registered and no persistent manager may exist.
bool BuildDataFolder(const std::string& descriptionText, const std::string& dataFolder, std::string& error);
