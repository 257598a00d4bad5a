// The steps that turn data files into a running world and take it apart again: engine
// start-up, the global and per-level managers, closing and finishing levels, quitting, and
// the mark-and-sweep that unloads assets nothing uses any more. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Utilities/HookTable.h"

class GameManager;
class Object;

// The level steps' calls into libraries above the engine core. Each library installs its
// entries in its class registration, which InitializeEngine runs first.
struct LevelLoadHooks : HookTable
{
    LevelLoadHooks() : HookTable("LevelLoadHooks") {}

    // Moves a renderer's lightmap index below 254 by the shift; other objects are left alone.
    Hook<void(Object& object, int32_t shift)> shiftLightmapIndex{*this, "shiftLightmapIndex"};
    // The particle systems' random generators start their sequences again (seeds 2 to 5).
    Hook<void()> reseedRandomGenerators{*this, "reseedRandomGenerators"};
    // Makes the hidden identity transform of renderers without a game object, unless it exists.
    Hook<void()> createIdentityTransform{*this, "createIdentityTransform"};
    // Uploads, on the main thread, the textures the loading thread queued.
    Hook<void()> uploadQueuedTextures{*this, "uploadQueuedTextures"};
    // Clears the run-time property sheet of every loaded material.
    Hook<void()> clearMaterialPropertySheets{*this, "clearMaterialPropertySheets"};
    // Starts the shader system once: the global property sheet and the default texture
    // environments (InitializeEngineGraphics).
    Hook<void()> initShaderSystem{*this, "initShaderSystem"};
    // Drops the graphics device's cache of its state, when there is a device; filled when the
    // device is set.
    Hook<void()> invalidateDeviceState{*this, "invalidateDeviceState"};
    // An additive level's lightmap settings (among the loaded objects): their lightmaps join the
    // current level's, the loaded objects' lightmap indices follow (ShiftLightmapIndices) and the
    // loaded settings object goes away.
    Hook<void(const std::vector<int32_t>& instanceIDs)> mergeAdditiveLightmaps{*this, "mergeAdditiveLightmaps"};
    // Replaces the player's level switch of a replacing level load (PlayerLoadLevel: level
    // index, level file path, the level's managers read by the loading thread). Optional: tests
    // fill it to observe the switch; empty, PlayerLoadLevel switches.
    Hook<void(int levelIndex, const std::string& levelPath, const std::vector<int32_t>& levelManagers)> switchLevel{
        *this, "switchLevel", HookNeed::kOptional};
};

LevelLoadHooks& GetLevelLoadHooks();

// The class registration InitializeEngine runs first. The engine's own list is
// RegisterAllClasses; the player passes the script bridge's RunClassRegistration, which
// adds the classes of the library above this one.
using ClassRegistrationFunction = void (*)();

// Class registration and class tables, message numbering, the manager table's class IDs,
// the default tags and layers. Returns true.
bool InitializeEngine(ClassRegistrationFunction registerClasses);
// Runs once: the class init callbacks, the message handler tables and the built-in
// resources. Returns true.
bool InitializeEngineGraphics(bool shaderSystem);

// Reads the managers the player needs before graphics exist (slots 0, 1, 11, 6, 13) from
// the file; an error text, empty on success.
std::string PreloadGlobalManagers(const std::string& pathName);
// Fills the global slots 0-16 from the file, creating defaults for managers the file lacks;
// an error text, empty on success.
std::string PlayerLoadGlobalManagers(const std::string& pathName);
// A manager of the class with a fresh run-time instance ID, reset, awoken and named.
GameManager* CreateDefaultManager(int32_t classID);
// Fills every slot with the one loaded manager of its exact class, creating defaults.
void LoadManagersOfFile(const std::vector<int32_t>& managerInstanceIDs);
// Rebuilds the table from the loaded managers; the report names global slots that have
// no manager or several.
std::string ValidateManagers();

// Destroys the scene: every non-persistent object without hide flag 4 and the level managers.
void CloseScene();
// After CloseScene and the loading thread's read of the level.
void FinishLoadLevel(const std::string& pathName, const std::vector<int32_t>& managerInstanceIDs);
// After an additive level load integrated its objects; instanceIDs may be null.
void FinishLoadLevelAdditive(const std::string& pathName, const std::vector<int32_t>* instanceIDs);
// After the loading thread read "mainData" and its shared assets.
void FinishLoadMainData(const std::vector<int32_t>& managerInstanceIDs);
void CleanupAfterLevelLoad();

// Frees every loaded object that nothing in the scene, the managers, the asset bundles,
// hide-flag-4 objects or scripts reach. Persistent objects keep their instance IDs, so a
// later dereference reads them again from disk.
void UnloadUnusedAssetsNow();

void DestroyAllObjectsOnQuit();
void CleanupEngineOnQuit();

// The loaded renderers and "Terrain" scripts of an additive level move their lightmap indices
// past the lightmaps the current level has already.
void ShiftLightmapIndices(const std::vector<int32_t>& instanceIDs, int32_t shift);

// Nothing to reset on this platform; the level-loading steps call it.
void ResetInput();
