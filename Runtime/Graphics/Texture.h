// The base of every image the device can sample: sampling settings, the main device texture
// id, texel size and UV scale, the texture environments that use the texture, and the
// process-wide anisotropic filtering mode and master texture limit.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureUser.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/LinkedList.h"

class ImageReference;

// Anisotropic filtering modes of the quality settings.
enum AnisotropicFiltering : int
{
    kAnisoDisable = 0,
    kAnisoEnable = 1,
    kAnisoForceEnable = 2,
};

class Texture : public NamedObject
{
    VORIX_ABSTRACT_OBJECT_CLASS(Texture, NamedObject)

public:
    Texture(BaseAllocator* allocator, ObjectCreationMode mode);
    // The users stay alive, unlinked.
    ~Texture() override;

    // Filter mode clamped to 0..2, wrap mode to 0..1.
    void CheckConsistency() override;
    // The unused-asset scan marks a texture without visiting its references.
    bool SkipsReferenceScan() const override { return true; }

    // 2 for a 2D texture, 3 for a 3D texture, 4 for a cube map.
    virtual int GetDimension() const = 0;
    // Copies image imageIndex, scaled to the destination's size.
    virtual bool ExtractImage(ImageReference& destination, int imageIndex) const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // What drawing binds.
    virtual unsigned GetTextureID() const { return m_TexID; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    // Settings to the device under the main id, then the mip bias to the users.
    virtual void ApplySettings();
    virtual bool HasMipMap() const { return false; }
    // Uploads again (the master texture limit changed).
    virtual void ReloadToDevice() = 0;

    // Script setters: store, apply, set the dirty flag. All but the bias skip unchanged values.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }

    // The main device texture id (uploads go there).
    unsigned GetMainTextureID() const { return m_TexID; }
    const Vector2f& GetTexelSize() const { return m_TexelSize; }
    const Vector2f& GetUVScale() const { return m_UVScale; }
    // Render textures set their scale and then tell the users.
    void SetUVScale(const Vector2f& scale) { m_UVScale = scale; }

    // Links a texture environment into the users list (unlinking it from any other first).
    void AddTextureUser(TextureUser& user) { m_TexEnvUsers.PushBack(user.m_TextureUserNode); }
    bool HasTextureUsers() { return !m_TexEnvUsers.IsEmpty(); }
    // Copy the mip bias / the UV scale into every user and count the change there.
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // The anisotropic filtering mode: sets the anisotropy bounds and re-applies every texture.
    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();
    // Top mip levels every 2D upload leaves out; a change re-uploads every texture.
    static void SetMasterTextureLimit(int limit);
    static int GetMasterTextureLimit();

protected:
    void SetTexelSize(float x, float y) { m_TexelSize = Vector2f(x, y); }

    GLTextureSettings m_TextureSettings;
    unsigned m_TexID = 0;
    Vector2f m_UVScale{1.0f, 1.0f};
    Vector2f m_TexelSize{1.0f, 1.0f};
    ListHead<TextureUser> m_TexEnvUsers;
};
