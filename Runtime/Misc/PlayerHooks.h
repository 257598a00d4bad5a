// The player's calls into subsystems that are reached through a function rather than a
// manager hook: each subsystem installs its entry at start-up; an empty entry is skipped.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Host/HostTouch.h"

class GfxDevice;
struct InputEvent;

struct PlayerHooks
{
    // Input manager.
    void (*processInput)() = nullptr;
    bool (*getTextFieldInput)() = nullptr;
    void (*clearInputFrameState)() = nullptr;
    void (*resetInputState)() = nullptr;
    // The quit-allowed flag that Application.CancelQuit clears.
    void (*setQuitAllowed)(bool allowed) = nullptr;
    bool (*isQuitAllowed)() = nullptr;
    // Touch and accelerometer input.
    void (*initTouchInput)() = nullptr;
    void (*shutdownTouchInput)() = nullptr;
    void (*ageTouchPhases)() = nullptr;
    void (*queueAccelerationEvent)(float x, float y, float z, double timestamp) = nullptr;
    void (*processTouches)(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches) = nullptr;
    // The on-screen keyboard closes before a level switch.
    void (*hideKeyboardIfOpen)() = nullptr;
    // GUI.
    void (*queueGUIEvent)(const InputEvent* event) = nullptr;
    void (*sendQueuedGUIEvents)() = nullptr;
    void (*repaintGUI)() = nullptr;
    // Audio and animation managers.
    void (*setAudioPause)(bool paused) = nullptr;
    void (*audioFixedUpdate)() = nullptr;
    void (*audioUpdate)() = nullptr;
    void (*animationUpdate)() = nullptr;
    // Closes and initialises the audio system again (after a movie took the device's audio).
    void (*reloadAudioSystem)() = nullptr;
    // Scene, renderers and cameras.
    void (*updateSceneNodes)(int16_t frameStamp) = nullptr;
    void (*garbageCollectRenderBuffers)() = nullptr;
    void (*purgeOldTextMeshCaches)() = nullptr;
    void (*updateAllParticleSystems)() = nullptr;
    void (*updateDirtyRenderers)() = nullptr;
    void (*skinAllVisibleMeshes)() = nullptr;
    void (*renderOffscreenCameras)() = nullptr;
    void (*renderCameras)() = nullptr;
    void (*clearIntermediateRenderers)() = nullptr;
    // Level loads and quitting: the laid-out text cache, render-texture surfaces, the pooled
    // temporary render textures and the cullers' visible sets are dropped.
    void (*flushTextMeshCaches)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
    void (*destroyTemporaryRenderTextures)() = nullptr;
    void (*flushCullers)() = nullptr;
    void (*captureScreenshotIfRequested)() = nullptr;
    // The queue of native messages to scripts.
    void (*deliverScriptMessages)() = nullptr;
    // The window, context and surface, and the device on them; null when any of it fails.
    GfxDevice* (*initPlayerWindow)() = nullptr;
};

PlayerHooks& GetPlayerHooks();

// Calls the entry when it is installed.
template <class... Args> inline void CallPlayerHook(void (*hook)(Args...), Args... arguments)
{
    if (hook != nullptr)
        hook(arguments...);
}
