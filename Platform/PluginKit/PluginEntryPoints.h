// The plug-in layer's C entry points, which the game's scripts reach through P/Invoke to
// "__Internal", and their table for the executable to keep them linked and registered.
#pragma once

#include <span>

extern "C"
{
void VorixPluginShowAlert(const char* title, const char* message, const char* cancelButton, const char* otherButton);
void VorixPluginShowReviewPrompt(int first, int second, const char* title, const char* message,
                                 const char* storeAddress);
void VorixPluginCreateAdBanner(int flag);
void VorixPluginRotateAdBanner(int orientation);
void VorixPluginRemoveAdBanner();
void VorixPluginReportAdBannerEvents(int on, const char* listenerObject, const char* listenerMethod);
void VorixPluginShowWebPage(const char* address);
int VorixPluginIsMailAvailable();
void VorixPluginComposeMail(const char* recipient, const char* subject, const char* body, int bodyIsHTML);
}

namespace PluginKit
{
struct EntryPoint
{
    const char* name;
    const void* function;
};

std::span<const EntryPoint> GetEntryPoints();
} // namespace PluginKit
