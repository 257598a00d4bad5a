// In a test process the graphics driver stays loaded after its screen is gone, so that the leak
// checker names the driver in any report about memory the driver still holds at exit.
#include "Platform/Host/HeadlessSurface.h"

#include <gtest/gtest.h>

#include <link.h>

#include <set>
#include <string>

namespace
{
std::set<std::string> LoadedLibraries()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}
} // namespace

TEST(DriverLibraryLifetime, LibrariesTheScreenLoadedStayLoadedAfterItIsGone)
{
    const std::set<std::string> before = LoadedLibraries();
    std::set<std::string> during;
    {
        std::unique_ptr<HeadlessSurface> surface =
            HeadlessSurface::Create(16, 16, [](HostMessageType, const std::string&) {});
        ASSERT_NE(surface, nullptr);
        during = LoadedLibraries();
    }
    // The driver and the window-system libraries were loaded for the screen.
    EXPECT_GT(during.size(), before.size());
    const std::set<std::string> after = LoadedLibraries();
    for (const std::string& name : during)
        EXPECT_EQ(after.count(name), 1u) << name << " was unloaded";
}
