// The player's calls into the subsystems above the engine core: the player's front fills every
// entry at start-up (InstallPlayerHooks), and start-up fails naming any entry it left empty.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Host/HostTouch.h"
#include "Runtime/Utilities/HookTable.h"

class GfxDevice;
struct InputEvent;

struct PlayerHooks : HookTable
{
    PlayerHooks() : HookTable("PlayerHooks") {}

    // Input manager.
    Hook<void()> processInput{*this, "processInput"};
    Hook<bool()> getTextFieldInput{*this, "getTextFieldInput"};
    Hook<void()> clearInputFrameState{*this, "clearInputFrameState"};
    Hook<void()> resetInputState{*this, "resetInputState"};
    // The quit-allowed flag that Application.CancelQuit clears.
    Hook<void(bool allowed)> setQuitAllowed{*this, "setQuitAllowed"};
    Hook<bool()> isQuitAllowed{*this, "isQuitAllowed"};
    // Touch and accelerometer input.
    Hook<void()> initTouchInput{*this, "initTouchInput"};
    Hook<void()> shutdownTouchInput{*this, "shutdownTouchInput"};
    Hook<void()> ageTouchPhases{*this, "ageTouchPhases"};
    Hook<void(float x, float y, float z, double timestamp)> queueAccelerationEvent{*this, "queueAccelerationEvent"};
    Hook<void(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)> processTouches{
        *this, "processTouches"};
    // The on-screen keyboard closes before a level switch.
    Hook<void()> hideKeyboardIfOpen{*this, "hideKeyboardIfOpen"};
    // GUI.
    Hook<void(const InputEvent* event)> queueGUIEvent{*this, "queueGUIEvent"};
    Hook<void()> sendQueuedGUIEvents{*this, "sendQueuedGUIEvents"};
    Hook<void()> repaintGUI{*this, "repaintGUI"};
    // Audio and animation managers.
    Hook<void(bool paused)> setAudioPause{*this, "setAudioPause"};
    Hook<void()> audioFixedUpdate{*this, "audioFixedUpdate"};
    Hook<void()> audioUpdate{*this, "audioUpdate"};
    Hook<void()> animationUpdate{*this, "animationUpdate"};
    // Closes and initialises the audio system again (after a movie took the device's audio).
    Hook<void()> reloadAudioSystem{*this, "reloadAudioSystem"};
    // Scene, renderers and cameras.
    Hook<void(int16_t frameStamp)> updateSceneNodes{*this, "updateSceneNodes"};
    Hook<void()> garbageCollectRenderBuffers{*this, "garbageCollectRenderBuffers"};
    Hook<void()> purgeOldTextMeshCaches{*this, "purgeOldTextMeshCaches"};
    Hook<void()> updateAllParticleSystems{*this, "updateAllParticleSystems"};
    Hook<void()> updateDirtyRenderers{*this, "updateDirtyRenderers"};
    Hook<void()> skinAllVisibleMeshes{*this, "skinAllVisibleMeshes"};
    Hook<void()> renderOffscreenCameras{*this, "renderOffscreenCameras"};
    Hook<void()> renderCameras{*this, "renderCameras"};
    Hook<void()> clearIntermediateRenderers{*this, "clearIntermediateRenderers"};
    // Level loads and quitting: the laid-out text cache, render-texture surfaces, the pooled
    // temporary render textures and the cullers' visible sets are dropped.
    Hook<void()> flushTextMeshCaches{*this, "flushTextMeshCaches"};
    Hook<void()> releaseAllRenderTextures{*this, "releaseAllRenderTextures"};
    Hook<void()> destroyTemporaryRenderTextures{*this, "destroyTemporaryRenderTextures"};
    Hook<void()> flushCullers{*this, "flushCullers"};
    Hook<void()> captureScreenshotIfRequested{*this, "captureScreenshotIfRequested"};
    // The queue of native messages to scripts.
    Hook<void()> deliverScriptMessages{*this, "deliverScriptMessages"};
    // The window, context and surface, and the device on them; null when any of it fails.
    Hook<GfxDevice*()> initPlayerWindow{*this, "initPlayerWindow"};
};

PlayerHooks& GetPlayerHooks();
