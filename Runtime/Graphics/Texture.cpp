// The texture base: settings, users, and the process-wide aniso mode and master texture limit.
#include "Runtime/Graphics/Texture.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <vector>

namespace
{
// Holds the sampling state that textures share and pushes each change to where it is used: the
// device, through TextureSettings::Apply, and the linked texture users, which keep their own
// copies of the mip bias and UV scale. Setters store a value, call the virtual ApplySettings and
// then mark the object dirty. Two process-wide settings live in one static record; changing the
// aniso mode re-applies the settings of the textures found, while changing the master limit
// reloads their pixels.
struct TextureGlobals
{
    int anisoMode = kAnisoEnable;
    int masterTextureLimit = 0;
};

TextureGlobals& GetTextureGlobals()
{
    // Built on the first call, so code that runs during static initialization can already ask for
    // the globals.
    static TextureGlobals globals;
    return globals;
}
} // namespace

Texture::Texture(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode)
{
    // Without a device (data building) the texture keeps id 0 and never uploads.
    if (IsGfxDevice())
        m_TexID = static_cast<unsigned>(GetGfxDevice().CreateTextureID());
}

Texture::~Texture()
{
    m_TexEnvUsers.Clear();
}

void Texture::CheckConsistency()
{
    GLTextureSettings& s = m_TextureSettings;
    // A filter mode of 7 becomes 2 and one of -1 becomes 0, so later code meets a value of the
    // enum.
    s.m_FilterMode = s.m_FilterMode < kTexFilterNearest     ? kTexFilterNearest
                     : s.m_FilterMode > kTexFilterTrilinear ? kTexFilterTrilinear
                                                            : s.m_FilterMode;
    s.m_WrapMode = s.m_WrapMode < kTexWrapRepeat  ? kTexWrapRepeat
                   : s.m_WrapMode > kTexWrapClamp ? kTexWrapClamp
                                                  : s.m_WrapMode;
}

void Texture::ApplySettings()
{
    TextureSettings::Apply(m_TextureSettings, GetMainTextureID(), GetDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    // The call is virtual, so a texture with a second device copy updates both.
    ApplySettings();
    SetDirty();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
    SetDirty();
}

void Texture::SetMipMapBias(float bias)
{
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
    SetDirty();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
    SetDirty();
}

void Texture::NotifyMipBiasChanged()
{
    for (ListNode<TextureUser>& node : m_TexEnvUsers)
    {
        TextureUser* user = node.GetData();
        user->m_MipBias = m_TextureSettings.m_MipBias;
        // Users hold a copy of the bias, and the raised count marks a change even when the new
        // value equals the old one.
        ++user->m_ChangeCount;
    }
}

void Texture::NotifyUVScaleChanged()
{
    for (ListNode<TextureUser>& node : m_TexEnvUsers)
    {
        TextureUser* user = node.GetData();
        user->m_UVScale = m_UVScale;
        ++user->m_ChangeCount;
    }
}

void Texture::SetAnisoLimit(int mode)
{
    TextureGlobals& globals = GetTextureGlobals();
    if (globals.anisoMode == mode)
        return;
    globals.anisoMode = mode;
    // The bounds must be set before the loop below, because ApplySettings has to run with the new
    // ones in place. Force mode raises the lower bound from 1 to 9.
    if (mode == kAnisoDisable)
        TextureSettings::SetAnisoLimits(1, 1);
    else if (mode == kAnisoForceEnable)
        TextureSettings::SetAnisoLimits(9, 16);
    else
        TextureSettings::SetAnisoLimits(1, 16);

    std::vector<Object*> textures;
    Object::FindObjectsOfClassID(ClassID::Texture, &textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisoLimit()
{
    return GetTextureGlobals().anisoMode;
}

void Texture::SetMasterTextureLimit(int limit)
{
    TextureGlobals& globals = GetTextureGlobals();
    if (globals.masterTextureLimit == limit)
        return;
    globals.masterTextureLimit = limit;

    // Ids are gathered instead of pointers because the loop also loads textures that are not in
    // memory; each id is resolved just before its use.
    std::vector<int32_t> instanceIDs;
    Object::FindInstanceIDsOfClassID(ClassID::Texture, &instanceIDs);
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr)
            object = LoadObjectByInstanceID(instanceID);
        if (Texture* texture = dynamic_pptr_cast<Texture*>(object))
            texture->ReloadToDevice();
    }
}

int Texture::GetMasterTextureLimit()
{
    return GetTextureGlobals().masterTextureLimit;
}
