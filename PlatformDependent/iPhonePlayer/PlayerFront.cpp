// The player front's plain functions over the host surfaces.
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/WavFileWriter.h"
#include "Platform/Host/HeadlessSurface.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/ScreenTurn.h"
#include "Platform/Host/WindowSurface.h"
#include "PlatformDependent/iPhonePlayer/CancelMovieView.h"
#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScriptMessageDelivery.h"
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/GrabPass.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/CaptureScreenshot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/QualitySettingsBackend.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MouseMessages.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kOpenGLES11 = 1;
constexpr const char* kWindowTitle = "Fennoway";

struct FrontState
{
    PlayerWindowSettings settings;
    std::unique_ptr<HostSurface> surface;
    // The main window's view: the keyboard's views are put into it.
    std::unique_ptr<HostView> mainWindow;
    // Sample frames of headless sound owed by the frames so far, below one.
    double owedSampleFrames = 0.0;
    // The headless sound's file, when one is asked for, and the mix it is written from (it
    // grows to the largest frame's mix once, then is reused).
    std::string soundPath;
    AudioKit::WavFileWriter soundFile;
    bool soundFileFailed = false;
    std::vector<float> soundMix;
};

// The quality settings keep their level in the player preferences and limit the textures.
class PlayerQualitySettingsBackend
{
public:
    int32_t GetPreferenceInt(const std::string& key, int32_t defaultValue)
    {
        return PlayerPrefs::GetInt(key, defaultValue);
    }
    void SetPreferenceInt(const std::string& key, int32_t value) { PlayerPrefs::SetInt(key, value); }
    void SetAnisoLimit(int32_t mode) { Texture::SetAnisoLimit(mode); }
    void SetMasterTextureLimit(int32_t limit) { Texture::SetMasterTextureLimit(limit); }
};

FrontState& Front()
{
    static FrontState state;
    return state;
}

// The screen buffer is upright as the device is built, whatever shape the window is asked to
// have: its short side is its width. The picture is shown turned for the screen orientation.
std::unique_ptr<HostSurface> CreateSurface(const PlayerWindowSettings& settings)
{
    const int shortSide = std::min(settings.width, settings.height);
    const int longSide = std::max(settings.width, settings.height);
    if (settings.windowed)
        return WindowSurface::Create(kWindowTitle, shortSide, longSide, &LogHostMessage);
    return HeadlessSurface::Create(shortSide, longSide, &LogHostMessage);
}

// The window, its view and the current context with the screen surface.
bool CreateMainWindow(int& width, int& height, int& api)
{
    FrontState& front = Front();
    front.surface = CreateSurface(front.settings);
    if (front.surface == nullptr || !front.surface->MakeCurrent())
    {
        front.surface.reset();
        return false;
    }
    width = front.surface->GetWidth();
    height = front.surface->GetHeight();
    front.mainWindow = std::make_unique<HostView>();
    front.mainWindow->frame = HostRect{0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height)};
    // The surface is the main window's OpenGL view; a window on a desktop opens URLs there.
    GetHostDevice().hasOpenGLView = true;
    GetHostDevice().opensURLsOnDesktop = front.settings.windowed;
    GetHostDevice().keyWindow = front.mainWindow.get();
    glViewport(0, 0, width, height);
    api = kOpenGLES11;
    return true;
}

// Null until the global managers are loaded (and while the input manager's class is not
// part of the engine).
InputManager* InputManagerIfExists()
{
    return static_cast<InputManager*>(LookupGameManager(ManagerContext::kInputManager));
}

void InstallInputManagerHooks(PlayerHooks& hooks)
{
    // The mouse messages follow the input of the frame they describe.
    hooks.processInput = [] {
        if (InputManager* input = InputManagerIfExists())
            input->ProcessInput();
        SendMouseEvents();
    };
    hooks.getTextFieldInput = [] {
        const InputManager* input = InputManagerIfExists();
        return input != nullptr && input->GetTextFieldInput();
    };
    hooks.clearInputFrameState = [] {
        if (InputManager* input = InputManagerIfExists())
            input->ClearFrameState();
    };
    hooks.resetInputState = [] {
        if (InputManager* input = InputManagerIfExists())
            input->ResetInputState();
    };
    hooks.setQuitAllowed = [](bool allowed) {
        if (InputManager* input = InputManagerIfExists())
            input->SetShouldQuit(allowed);
    };
    hooks.isQuitAllowed = [] {
        const InputManager* input = InputManagerIfExists();
        return input == nullptr || input->GetShouldQuit();
    };
}
// The per-frame and fixed-step updates of the animation and audio managers, when loaded.
void InstallAnimationAndAudioHooks(PlayerHooks& hooks)
{
    hooks.animationUpdate = [] {
        if (auto* animation = static_cast<AnimationManager*>(LookupGameManager(ManagerContext::kAnimationManager)))
            animation->Update();
    };
    hooks.audioUpdate = [] {
        if (AudioManager* audio = GetAudioManagerPtr())
            audio->Update();
    };
    hooks.audioFixedUpdate = [] {
        if (AudioManager* audio = GetAudioManagerPtr())
            audio->FixedUpdate();
    };
    hooks.reloadAudioSystem = [] {
        if (AudioManager* audio = GetAudioManagerPtr())
            audio->ReloadAudioSystem();
    };
    hooks.setAudioPause = [](bool paused) {
        if (AudioManager* audio = GetAudioManagerPtr())
            audio->SetPause(paused);
    };
}

// The GUI manager's queue, event passes and repaint, while it exists.
void InstallGUIHooks(PlayerHooks& hooks)
{
    hooks.queueGUIEvent = [](const InputEvent* event) {
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->QueueEvent(*event);
    };
    hooks.sendQueuedGUIEvents = [] {
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->SendQueuedEvents();
    };
    hooks.repaintGUI = [] {
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->Repaint();
    };
}

// The scene's nodes and renderers, particles, pooled render textures and the text layout cache.
void InstallRenderingHooks(PlayerHooks& hooks)
{
    hooks.updateSceneNodes = [](int16_t frameStamp) {
        if (Vorix::Scene* scene = GetScenePtr())
            scene->UpdateNodesForFrame(frameStamp);
    };
    hooks.clearIntermediateRenderers = [] {
        if (Vorix::Scene* scene = GetScenePtr())
            scene->ClearIntermediateRenderers();
    };
    // Trails that refreshed themselves wait on their own list until the walk is over; the
    // wind the trees read is stepped before anything draws.
    hooks.updateDirtyRenderers = [] {
        UpdateDirtyRenderers();
        TrailRenderer::RequeueRefreshedTrails();
        UpdateWindZones();
    };
    hooks.skinAllVisibleMeshes = &SkinnedMeshRenderer::SkinAllVisibleMeshes;
    // The cameras take their aspect from the window, which follows the screen's orientation;
    // the device turns what it draws to the screen by that orientation, and the surface shows
    // the frame turned back.
    hooks.renderOffscreenCameras = [] {
        const ScreenManager& screen = GetScreenManager();
        const Rectf window(0.0f, 0.0f, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
        RenderManager& cameras = GetRenderManager();
        if (cameras.GetWindowRect() != window)
            cameras.SetWindowRect(window);
        if (IsGfxDevice())
            GetGfxDevice().SetScreenOrientation(screen.GetOrientation());
        if (HostSurface* surface = GetPlayerSurface())
            surface->SetShownOrientation(screen.GetOrientation());
        cameras.RenderOffscreenCameras();
    };
    hooks.renderCameras = [] { GetRenderManager().RenderCameras(); };
    hooks.updateAllParticleSystems = &ParticleEmitter::UpdateAllParticleSystems;
    hooks.garbageCollectRenderBuffers = [] {
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->GarbageCollect();
    };
    hooks.destroyTemporaryRenderTextures = [] {
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->DestroyAll();
        ResetGrabPassTexture();
    };
    hooks.releaseAllRenderTextures = &RenderTexture::ReleaseAll;
    hooks.purgeOldTextMeshCaches = &TextMeshGenerator2::PurgeOldTextMeshCaches;
    hooks.flushTextMeshCaches = &TextMeshGenerator2::Flush;
    hooks.flushCullers = &Culler::Flush;
}
} // namespace

void InstallPlayerHooks()
{
    PlayerHooks& hooks = GetPlayerHooks();
    hooks.initPlayerWindow = &InitPlayerWindow;
    hooks.hideKeyboardIfOpen = &HideKeyboardIfOpen;
    InstallInputManagerHooks(hooks);
    InstallAnimationAndAudioHooks(hooks);
    hooks.initTouchInput = &InitTouchInput;
    hooks.shutdownTouchInput = &ShutdownTouchInput;
    hooks.ageTouchPhases = &AgeTouchPhases;
    hooks.processTouches = &ProcessTouches;
    hooks.queueAccelerationEvent = &QueueAccelerationEvent;
    hooks.deliverScriptMessages = [] { DeliverScriptMessages(GetScriptMessageQueue()); };
    hooks.captureScreenshotIfRequested = &CaptureScreenshotIfRequested;
    InstallGUIHooks(hooks);
    InstallRenderingHooks(hooks);
    static PlayerQualitySettingsBackend qualityBackend;
    InstallQualitySettingsBackend(qualityBackend);
}

void PlayerRepaintFrame()
{
    if (GetPlayerPause() == kPlayerRunning)
        PlayerLoop(false, true);
}

void AgeTouchesIfRunning()
{
    if (GetPlayerPause() == kPlayerRunning)
        GetPlayerHooks().ageTouchPhases();
}

void HandleAcceleration(float x, float y, float z, double timestamp)
{
    GetPlayerHooks().queueAccelerationEvent(x, y, z, timestamp);
}

// The view's four touch entries are the same: the phase is read from the touches themselves.
void ForwardTouchesBegan(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)
{
    GetPlayerHooks().processTouches(touches, allTouches);
}

void ForwardTouchesMoved(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)
{
    ForwardTouchesBegan(touches, allTouches);
}

void ForwardTouchesEnded(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)
{
    // A movie's cancel view covers the window and takes the touches that end.
    if (CancelMovieView* cancel = CancelMovieView::GetShown())
    {
        cancel->TouchesEnded(static_cast<float>(GetRealTimeClock().GetTimeSinceStartup()));
        return;
    }
    ForwardTouchesBegan(touches, allTouches);
}

void ForwardTouchesCancelled(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches)
{
    ForwardTouchesBegan(touches, allTouches);
}

namespace
{
// Where a frame's mix goes when the run's sound is written to a file (the file is opened at the
// first mix, when the rate is known); null when it is not, or when the file cannot be written.
float* SoundFileMix(FrontState& front, unsigned int frames, int rate)
{
    if (front.soundPath.empty() || front.soundFileFailed)
        return nullptr;
    if (!front.soundFile.IsOpen() && !front.soundFile.Open(front.soundPath, rate))
    {
        ErrorString("Could not write the sound to " + front.soundPath);
        front.soundFileFailed = true;
        return nullptr;
    }
    if (front.soundMix.size() < frames * 2u)
        front.soundMix.resize(frames * 2u);
    return front.soundMix.data();
}
} // namespace

void MixHeadlessAudio(double seconds)
{
    AudioManager* audio = GetAudioManagerPtr();
    AudioKit::System* system = audio != nullptr ? audio->GetFMODSystem() : nullptr;
    int rate = 0;
    if (system == nullptr || system->getSoftwareFormat(&rate, nullptr) != AudioKit::kOK)
        return;
    FrontState& front = Front();
    double& owed = front.owedSampleFrames;
    owed += seconds * rate;
    const auto frames = static_cast<unsigned int>(owed);
    owed -= frames;
    if (frames == 0)
        return;
    float* mix = SoundFileMix(front, frames, rate);
    system->Mix(frames, mix);
    if (mix != nullptr)
        front.soundFile.Write(mix, frames);
}

void RecordHeadlessSound(const std::string& wavPath)
{
    Front().soundPath = wavPath;
}

bool FinishHeadlessSound()
{
    FrontState& front = Front();
    if (front.soundPath.empty())
        return true;
    return !front.soundFileFailed && front.soundFile.Close();
}

void PlayerPause(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

void PlayerQuit()
{
    PlayerShutdown(true, true);
}

void SetPlayerWindowSettings(const PlayerWindowSettings& settings)
{
    Front().settings = settings;
}

GfxDevice* InitPlayerWindow()
{
    int width = 0;
    int height = 0;
    int api = 0;
    if (!CreateMainWindow(width, height, api))
        return nullptr;
    GetOnScreenKeyboard().SetMainWindow(Front().mainWindow.get());
    SetScreenSize(width, height);
    // The render manager takes the window rectangle from the screen size before the cameras
    // render (the renderOffscreenCameras hook).
    if (api != kOpenGLES11)
        return nullptr;
    return CreateGfxDevice(*Front().surface).release();
}

void DestroyPlayerWindow()
{
    FrontState& front = Front();
    if (front.surface != nullptr)
        front.surface->MakeCurrent();
    SetGfxDevice(nullptr);
    GetOnScreenKeyboard().SetMainWindow(nullptr);
    front.surface.reset();
    GetHostDevice().keyWindow = nullptr;
    front.mainWindow.reset();
    GetHostDevice().hasOpenGLView = false;
}

HostSurface* GetPlayerSurface()
{
    return Front().surface.get();
}

WindowSurface* GetPlayerWindowSurface()
{
    FrontState& front = Front();
    return front.settings.windowed ? static_cast<WindowSurface*>(front.surface.get()) : nullptr;
}

HostView* GetMainWindow()
{
    return Front().mainWindow.get();
}

bool IsRendererApiSupported(int api)
{
    return api == kOpenGLES11;
}

void SetContentScale(float scale)
{
    GetScreenManager().SetContentScale(scale);
}

float GetContentScale()
{
    return GetScreenManager().GetContentScale();
}

int GetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->GetTargetResolution() : 0;
}

void EnableMultisampleSurface(bool enable, int samples)
{
    if (HostSurface* surface = GetPlayerSurface())
        surface->EnableMultisample(enable, samples);
}

bool WritePlayerScreenshot(const std::string& path)
{
    HostSurface* surface = GetPlayerSurface();
    if (surface == nullptr || !IsGfxDevice() || !surface->MakeCurrent())
    {
        ErrorString("No screen to take a screenshot of");
        return false;
    }
    const int width = surface->GetWidth();
    const int height = surface->GetHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The last frame is drawn and not presented yet: it is in the framebuffer rendering draws into.
    if (const GLESExtensions& extensions = surface->GetExtensions(); extensions.glBindFramebufferOES != nullptr)
        extensions.glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->GetRenderFramebuffer());
    if (!GetGfxDevice().ReadPixels(0, 0, width, height, pixels.data()))
        return false;
    // As the frame is shown: turned back from the orientation it was drawn in.
    const ScreenTurn turn(surface->GetShownOrientation(), width, height);
    std::vector<uint8_t> shown(pixels.size());
    turn.TurnPixels(pixels.data(), shown.data());
    std::vector<uint8_t> png;
    const ImageReference image(turn.GetShownWidth(), turn.GetShownHeight(), turn.GetShownWidth() * 4, kTexFormatRGBA32,
                               shown.data());
    if (!EncodePNG(image, png) || !WriteBytesToFile(png.data(), static_cast<int64_t>(png.size()), path))
    {
        ErrorString("The screenshot could not be written to " + path);
        return false;
    }
    return true;
}
