// The data builder: turns a JSON description of the game's scenes into a "Data" folder with
// "mainData" (global managers and the first scene) and "level%d" for the scenes after it.
// Shared assets (meshes by shape, shaders, materials) go into "sharedassets0.assets"; scenes
// hold game objects with transforms, engine components and script components, each with the
// field values the description gives.
#pragma once

#include <string>

class AssetSources;

// Builds the data folder from the description's text; false with a message on failure. The
// engine's classes must be registered and no persistent manager may exist; a description
// with script components needs the game's assemblies in the folder's "Managed" folder.
// The description is a manifest (see ContentDescription) whose files, and the asset sources
// (shader texts, pictures, sounds), are found through sources; errors are one line that
// names the content file (descriptionName for what the manifest holds in place), the object
// or asset, and the field. The files are written beside the data folder and moved into it
// only when all of them were written, so a failed build leaves the folder as it was.
bool BuildDataFolder(const std::string& descriptionText, const AssetSources& sources, const std::string& dataFolder,
                     std::string& error, const std::string& descriptionName = "the description");
