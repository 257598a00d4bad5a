// The 3D text component and the rebuild of its hidden glyph mesh.
#include "Runtime/Filters/Misc/TextMesh.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/TextMeshRequest.h"

#include <vector>

namespace
{
// Hide flags of the engine's internal run-time objects.
constexpr int kInternalHideFlags = kHideAndDontSave;
// In a grid font a tab stop is measured by the tab character's own width, in other fonts by the
// width of a space.
constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kSpaceCharacter = 32;

// The cast holds because the handler is registered for the TextMesh class alone. The message data
// is not looked at: whichever component was added, the mesh is attached again.
void DidAddComponentHandler(Object* receiver, int32_t, MessageData*)
{
    static_cast<TextMesh*>(receiver)->AttachMeshToRenderer();
}
} // namespace

TextMesh::TextMesh(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode)
{
}

TextMesh::~TextMesh()
{
    // The mesh is held by instance ID and looked up here, so one that has already been destroyed
    // resolves to null and is not destroyed twice.
    if (Object* mesh = InstanceIDToObject(m_Mesh))
        DestroyObjectNow(mesh);
}

void TextMesh::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::TextMesh, GetEngineMessages().didAddComponent, &DidAddComponentHandler,
                                       ClassID::Component);
}

// Text, font, font size and style keep their values, and so does the mesh ID: a reset component
// goes on using the mesh it has.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0f;
}

void TextMesh::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // An inactive component does no layout; its mesh is built when it awakes active.
    if (!IsActive())
        return;
    AttachMeshToRenderer();
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh()
{
    // An ID that no longer resolves counts as no mesh, so a mesh destroyed elsewhere is replaced
    // on the next call.
    if (auto* mesh = static_cast<Mesh*>(InstanceIDToObject(m_Mesh)))
        return mesh;
    auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    // A mesh made in code gets its defaults and its awake step here, before anyone can use it. Its
    // ID is stored last, and as Transfer does not write it, a loaded component makes a mesh of its
    // own.
    mesh->Reset();
    mesh->PostLoadAwake(kAwakeCreatedFromCode);
    mesh->SetHideFlags(kInternalHideFlags);
    m_Mesh = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Dereference())
        return font;
    return GetDefaultTextFont();
}

void TextMesh::SetFont(PPtr<Font> font)
{
    m_Font = font;
    SetDirty();
}

void TextMesh::AttachMeshToRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The renderer may get a mesh that is still empty. ApplyToMesh later refills that same mesh,
    // so the attachment stays valid across rebuilds.
    if (auto* renderer = gameObject->QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::SetText(const std::string& text)
{
    if (text != m_Text)
    {
        m_Text = text;
        ApplyToMesh();
    }
    SetDirty();
}

void TextMesh::SetFontSize(int size)
{
    if (size != m_FontSize)
    {
        m_FontSize = size;
        ApplyToMesh();
    }
    SetDirty();
}

void TextMesh::SetFontStyle(int style)
{
    if (style != m_FontStyle)
    {
        m_FontStyle = style;
        ApplyToMesh();
    }
    SetDirty();
}

// Copies the settings into a layout request, lets it generate the quads and replaces the content
// of the hidden mesh. SetFont and the inline setters of the header do not call it, so their
// changes wait for the next call.
void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    TextMeshRequest request;
    Font* font = GetFont();
    request.SetFont(font);
    request.SetText(m_Text);
    request.offsetZ = m_OffsetZ;
    request.alignment = m_Alignment;
    request.anchor = m_Anchor;
    request.characterSize = m_CharacterSize;
    request.lineSpacing = m_LineSpacing;
    request.fontSize = m_FontSize;
    request.fontStyle = m_FontStyle;
    // Fonts other than grid fonts are authored ten times the size of a world unit.
    if (font != nullptr && !font->IsGridFont())
        request.characterSize = m_CharacterSize * 0.1f;
    if (font != nullptr)
    {
        const uint16_t tabCharacter = font->IsGridFont() ? kTabCharacter : kSpaceCharacter;
        // This must follow the scaling above, since the request's character size carries the
        // factor 0.1. A tab size of 4 with a space 5 wide and character size 1 gives 4 * 5 * 0.1 =
        // 2 units.
        request.tabWidth = m_TabSize * font->GetCharacterWidth(tabCharacter, 0, 0) * request.characterSize;
    }

    if (GameObject* gameObject = GetGameObjectPtr())
        if (auto* renderer = gameObject->QueryComponent<MeshRenderer>())
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));

    mesh->Clear();
    // Room is counted in UTF-16 units of the request, not in bytes of m_Text. For "a b" that is 12
    // vertices and 18 indices, of which 12 indices are used because the space draws nothing.
    const size_t units = request.GetText().size();
    std::vector<TextMeshVertex> vertices(units * 4);
    std::vector<uint16_t> indices(units * 6);
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    request.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);

    // Generate writes position and texture coordinate side by side, while the mesh takes them as
    // separate arrays.
    std::vector<Vector3f> positions(static_cast<size_t>(vertexCount));
    std::vector<Vector2f> uv(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
    {
        positions[static_cast<size_t>(i)] = vertices[static_cast<size_t>(i)].position;
        uv[static_cast<size_t>(i)] = vertices[static_cast<size_t>(i)].uv;
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetUV(uv.data(), uv.size());
    mesh->SetSubMeshCount(1);
    // Only the indices written are passed on; the rest of the array is unused room for spaces,
    // tabs and line feeds.
    mesh->SetSubMeshIndices(indices.data(), static_cast<size_t>(indexCount), 0, kSubMeshIndices16Bit);
    // The bounds are the measured text block from the layout, not a box around the glyph vertices.
    mesh->SetBounds(bounds);
    mesh->SetChannelsDirty(true, true);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
