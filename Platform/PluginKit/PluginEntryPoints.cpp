// The plug-in layer's C entry points over the process's plug-in layer. Scripts may pass null
// for any text; it counts as empty.
#include "Platform/PluginKit/PluginEntryPoints.h"

#include <array>
#include <string>

#include "Platform/PluginKit/PluginLayer.h"

namespace
{
// Turns calls with plain C arguments into calls on the process's one PluginLayer. Text maps null
// to an empty string, because building a std::string from a null pointer is undefined, and integer
// switches become bools by comparison with zero. The only data kept here is the table of names and
// addresses that GetEntryPoints exposes. A new entry point needs a declaration in the header, a
// definition and its own row in that table.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// The cast drops the signature, so a caller going through the table must cast back to the exact
// function type. A reinterpret_cast is not allowed in a constant expression, so the table can be
// const but not constexpr.
template <class Function> constexpr PluginKit::EntryPoint Entry(const char* name, Function* function)
{
    return PluginKit::EntryPoint{name, reinterpret_cast<const void*>(function)};
}

// The size is written by hand: a tenth row would not compile, while a missing row would leave a
// null name and address at the end.
const std::array<PluginKit::EntryPoint, 9> kEntryPoints = {{
    Entry("VorixPluginShowAlert", &VorixPluginShowAlert),
    Entry("VorixPluginShowReviewPrompt", &VorixPluginShowReviewPrompt),
    Entry("VorixPluginCreateAdBanner", &VorixPluginCreateAdBanner),
    Entry("VorixPluginRotateAdBanner", &VorixPluginRotateAdBanner),
    Entry("VorixPluginRemoveAdBanner", &VorixPluginRemoveAdBanner),
    Entry("VorixPluginReportAdBannerEvents", &VorixPluginReportAdBannerEvents),
    Entry("VorixPluginShowWebPage", &VorixPluginShowWebPage),
    Entry("VorixPluginIsMailAvailable", &VorixPluginIsMailAvailable),
    Entry("VorixPluginComposeMail", &VorixPluginComposeMail),
}};
} // namespace

extern "C"
{
void VorixPluginShowAlert(const char* title, const char* message, const char* cancelButton, const char* otherButton)
{
    PluginKit::GetPluginLayer().ShowAlert({Text(title), Text(message), Text(cancelButton), Text(otherButton)});
}

void VorixPluginShowReviewPrompt(int first, int second, const char* title, const char* message,
                                 const char* storeAddress)
{
    PluginKit::GetPluginLayer().ShowReviewPrompt(first, second, Text(title), Text(message), Text(storeAddress));
}

void VorixPluginCreateAdBanner(int flag)
{
    PluginKit::GetPluginLayer().CreateAdBanner(flag != 0);
}

void VorixPluginRotateAdBanner(int orientation)
{
    // The layer's refusal of an orientation outside 1 to 4 is dropped here, so the script gets no
    // sign of it.
    PluginKit::GetPluginLayer().RotateAdBanner(orientation);
}

void VorixPluginRemoveAdBanner()
{
    PluginKit::GetPluginLayer().RemoveAdBanner();
}

void VorixPluginReportAdBannerEvents(int on, const char* listenerObject, const char* listenerMethod)
{
    PluginKit::GetPluginLayer().ReportAdBannerEvents(on != 0, Text(listenerObject), Text(listenerMethod));
}

void VorixPluginShowWebPage(const char* address)
{
    PluginKit::GetPluginLayer().ShowWebPage(Text(address));
}

int VorixPluginIsMailAvailable()
{
    return PluginKit::GetPluginLayer().IsMailAvailable() ? 1 : 0;
}

void VorixPluginComposeMail(const char* recipient, const char* subject, const char* body, int bodyIsHTML)
{
    PluginKit::GetPluginLayer().ComposeMail({Text(recipient), Text(subject), Text(body), bodyIsHTML != 0});
}
}

namespace PluginKit
{
std::span<const EntryPoint> GetEntryPoints()
{
    return kEntryPoints;
}
} // namespace PluginKit
