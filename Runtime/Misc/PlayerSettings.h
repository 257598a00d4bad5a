// The player settings: the global manager with the build's player options stored in "mainData"
// (start-up orientation, target resolution, run in background, names of company and product).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Keeps the build's player options as plain fields that one templated field list moves in and out
// of storage. After a load the name defaults are applied, and the rest of the player then reads
// the options through the getters. The order of the transfer calls, the stored names and the
// alignment points together describe the stored form, so a change to the fields has to keep all
// three in step with existing data. The absolute URL and the source value stay outside that list.
class PlayerSettings : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(PlayerSettings, GlobalGameManager)

public:
    // Which aspect ratios the build supports; stored, not used by the player.
    struct AspectRatios
    {
        bool m_4_3 = true;
        bool m_5_4 = true;
        bool m_16_10 = true;
        bool m_16_9 = true;
        bool m_Others = true;

        // The type name is a literal of its own and does not follow a rename of the struct.
        static const char* GetTypeString() { return "AspectRatios"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    PlayerSettings(BaseAllocator* allocator, ObjectCreationMode mode);

    // Empty or placeholder names get their defaults.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // The same, and the rendering path clamped to 0..2.
    void CheckConsistency() override;

    // ScreenOrientationForDefault turns 0 to 3 into a screen orientation at start-up; any other
    // value leaves the screen unchanged.
    int32_t GetDefaultScreenOrientation() const { return m_DefaultScreenOrientation; }
    int32_t GetTargetResolution() const { return m_TargetResolution; }
    bool GetOverrideIPodMusic() const { return m_OverrideIPodMusic; }
    const std::string& GetCompanyName() const { return m_CompanyName; }
    const std::string& GetProductName() const { return m_ProductName; }
    // The getter does no range check of its own; the limit to 0..2 comes from CheckConsistency.
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    bool GetRunInBackground() const { return m_RunInBackground; }
    void SetRunInBackground(bool run);
    // Not serialized; empty in the player.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    // Not in the field list either, so a transfer neither fills nor stores it.
    const std::string& GetSrcValue() const { return m_SrcValue; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Can run repeatedly: once both names are filled, another run leaves them as they are while
    // the data folder stays the same.
    void ApplyNameDefaults();

    // Has no getter but is part of the field list, so removing it would change the stored form.
    std::string m_Reserved;
    int32_t m_DefaultScreenOrientation = 0;
    int32_t m_TargetDevice = 2;
    int32_t m_TargetPlatform = 0;
    int32_t m_TargetResolution = 0;
    bool m_OverrideIPodMusic = false;
    // The same text as kDefaultCompanyName in the source file, which replaces an empty stored
    // name; the two have to change together.
    std::string m_CompanyName = "YourCompanyName";
    // Empty counts as unset, and ApplyNameDefaults then takes the name from the data folder.
    std::string m_ProductName;
    int32_t m_DefaultScreenWidth = 1024;
    int32_t m_DefaultScreenHeight = 768;
    int32_t m_DefaultScreenWidthWeb = 600;
    int32_t m_DefaultScreenHeightWeb = 450;
    int32_t m_RenderingPath = 1;
    int32_t m_DisplayResolutionDialog = 1;
    bool m_DefaultIsFullScreen = false;
    bool m_UseAlphaInDashboard = false;
    bool m_RunInBackground = false;
    bool m_CaptureSingleScreen = false;
    bool m_ReservedFlag = false;
    AspectRatios m_SupportedAspectRatios;
    int32_t m_FirstStreamedLevelWithResources = 0;
    int32_t m_RebuildLibraryVersion = 0;
    int32_t m_ForwardCompatibleVersion = 30;
    int32_t m_StandardAssetsVersion = 0;
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

// The manager at manager-context index 0; the slot is not checked.
PlayerSettings& GetPlayerSettings();
// Null before the global managers are loaded.
PlayerSettings* GetPlayerSettingsIfExists();

template <class TransferFunction> inline void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stored names are the ratios, not the member names, so a member can be renamed but the
    // strings have to stay.
    transfer.Transfer(m_4_3, "4:3");
    transfer.Transfer(m_5_4, "5:4");
    transfer.Transfer(m_16_10, "16:10");
    transfer.Transfer(m_16_9, "16:9");
    transfer.Transfer(m_Others, "Others");
}

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void PlayerSettings::Transfer(TransferFunction& transfer)
{
    // The base class's fields come ahead of this class's own.
    Super::Transfer(transfer);
    transfer.Transfer(m_Reserved, "m_Reserved");
    transfer.Transfer(m_DefaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(m_TargetDevice, "targetDevice");
    transfer.Transfer(m_TargetPlatform, "targetPlatform");
    transfer.Transfer(m_TargetResolution, "targetResolution");
    // The stored name contains spaces and differs from the member's; it has to be kept exactly as
    // written.
    transfer.Transfer(m_OverrideIPodMusic, "Override IPod Music");
    // A single bool comes just before, so the position is aligned again ahead of the strings.
    transfer.Align();
    transfer.Transfer(m_CompanyName, "companyName");
    transfer.Transfer(m_ProductName, "productName");
    transfer.Transfer(m_DefaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(m_DefaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(m_DefaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(m_DefaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_DisplayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(m_DefaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(m_UseAlphaInDashboard, "useAlphaInDashboard");
    transfer.Transfer(m_RunInBackground, "runInBackground");
    transfer.Transfer(m_CaptureSingleScreen, "captureSingleScreen");
    transfer.Transfer(m_ReservedFlag, "m_ReservedFlag");
    // Five bools in a row end here; a flag added to the run belongs before this alignment, not
    // after it.
    transfer.Align();
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    // The ratios are five bools as well, so the integers that follow need the same treatment.
    transfer.Align();
    transfer.Transfer(m_FirstStreamedLevelWithResources, "firstStreamedLevelWithResources");
    transfer.Transfer(m_RebuildLibraryVersion, "vorixRebuildLibraryVersion", 1);
    transfer.Transfer(m_ForwardCompatibleVersion, "vorixForwardCompatibleVersion", 1);
    transfer.Transfer(m_StandardAssetsVersion, "vorixStandardAssetsVersion", 1);
}
