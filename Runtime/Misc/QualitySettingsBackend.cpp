// The installed quality settings backend and the default that keeps nothing.
#include "Runtime/Misc/QualitySettingsBackend.h"

namespace
{
class DefaultQualitySettingsBackend final : public QualitySettingsBackend
{
public:
    int32_t GetPreferenceInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
    void SetPreferenceInt(const std::string&, int32_t) override {}
    void SetAnisoLimit(int32_t) override {}
    void SetMasterTextureLimit(int32_t) override {}
};

QualitySettingsBackend*& InstalledBackend()
{
    static QualitySettingsBackend* backend = nullptr;
    return backend;
}
} // namespace

QualitySettingsBackend& GetQualitySettingsBackend()
{
    static DefaultQualitySettingsBackend defaultBackend;
    QualitySettingsBackend* backend = InstalledBackend();
    return backend != nullptr ? *backend : defaultBackend;
}

void SetQualitySettingsBackend(QualitySettingsBackend* backend)
{
    InstalledBackend() = backend;
}
