// The player settings: the stored layout of their fields and the name defaults after loading.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

TEST(PlayerSettingsTest, StoresItsFieldsInTheFileLayout)
{
    auto* settings = static_cast<PlayerSettings*>(
        Object::Produce(PlayerSettings::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*settings, bytes, 0);
    // An empty string, four ints, a bool padded to 4; "YourCompanyName" (4 + 15, padded), an
    // empty product name; six ints; five bools padded; five aspect-ratio bools padded; four ints.
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(IntAt(bytes, 8), 2);   // targetDevice
    EXPECT_EQ(IntAt(bytes, 24), 15); // the company name's length
    EXPECT_EQ(IntAt(bytes, 48), 1024);
    EXPECT_EQ(IntAt(bytes, 68), 1);  // displayResolutionDialog
    EXPECT_EQ(bytes[83], 1);         // the first supported aspect ratio
    EXPECT_EQ(IntAt(bytes, 96), 30); // vorixForwardCompatibleVersion
    DestroyObjectNow(settings);
}

TEST(PlayerSettingsTest, AnEmptyProductNameBecomesTheDataFolderName)
{
    const std::string savedFolder = GetDataFolderPath();
    SetDataFolderPath("/bundles/Fennoway.app/Data");
    auto* settings = static_cast<PlayerSettings*>(
        Object::Produce(PlayerSettings::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    settings->PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(settings->GetProductName(), "Data");
    EXPECT_EQ(settings->GetCompanyName(), "YourCompanyName");
    EXPECT_EQ(settings->GetDefaultScreenOrientation(), 0);
    EXPECT_FALSE(settings->GetRunInBackground());
    DestroyObjectNow(settings);
    SetDataFolderPath(savedFolder);
}
} // namespace
