// The shader asset: parse on load and on new text, the shared error shader, default
// properties, level-of-detail limits and the materials that use the shader.
#include "Runtime/Shaders/Shader.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParseAndBuildShader.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstring>
#include <vector>

namespace
{
// Draws everything in solid magenta; the shader of every text that cannot be built.
constexpr char kErrorShaderText[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } "
                                    "Pass{ SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
constexpr int kHiddenInternalFlags = 13;
// The sign bit, which marks a queue word as set on the material. A shader queue of 2000 becomes
// 0x800007D0, negative as an int32_t, so RefreshMaterialQueues, which tests for >= 0, passes over
// a material holding such a word.
constexpr int32_t kQueueSetOnMaterial = int32_t(0x80000000u);

// Null until the first Shader is constructed and again after DestroyErrorShader. Shaders that
// failed to build hold this same pointer in m_Parsed, so comparing against it tells both that a
// shader failed and that it must not delete its form.
IntShader*& ErrorShader()
{
    static IntShader* shader = nullptr;
    return shader;
}

// Set by GetDefault and cleared by the destructor of the shader it points to, so it does not
// outlast that object.
Shader*& DefaultShader()
{
    static Shader* shader = nullptr;
    return shader;
}

// InitShaderSystem runs before the text is built; CleanupShaderSystem in DestroyErrorShader is its
// counterpart. The released pointer is owned by the static slot until DestroyErrorShader deletes
// it.
void CreateErrorShader()
{
    InitShaderSystem();
    ShaderMessages messages;
    std::unique_ptr<ParserShader> parsed;
    ErrorShader() = ParseAndBuildShader(kErrorShaderText, sizeof(kErrorShaderText) - 1, parsed, messages).release();
    // Warnings count here too: the built-in text is expected to give no message of either kind.
    if (!messages.IsEmpty())
        ErrorString("Default Shader has errors! Something is wrong.");
}

// The action is a plain function pointer, so only lambdas without captures can be passed. The ids
// are collected before the first action runs, and an id that does not yield a Shader is skipped.
void ForEachLiveShader(void (*action)(Shader&))
{
    std::vector<int32_t> ids;
    Object::FindInstanceIDsOfClassID(ClassID::Shader, &ids);
    for (int32_t id : ids)
    {
        if (auto* shader = dynamic_pptr_cast<Shader*>(InstanceIDToObject(id)))
            action(*shader);
    }
}
} // namespace

static_assert(sizeof(kErrorShaderText) - 1 == 141, "the error shader's text is 141 bytes");

Shader::Shader(BaseAllocator* allocator, ObjectCreationMode mode) : TextAsset(allocator, mode)
{
    // The error shader is a bare IntShader, not a Shader, so making it here does not re-enter this
    // constructor.
    if (ErrorShader() == nullptr)
        CreateErrorShader();
    m_Parsed = ErrorShader();
    // Objects made on the loading thread build their defaults when they are awoken.
    if (mode != kCreateObjectFromNonMainThread)
        BuildDefaultProperties();
}

Shader::~Shader()
{
    if (DefaultShader() == this)
        DefaultShader() = nullptr;
    // Leaves the error shader alone when this shader was sharing it.
    DeleteParsedForm();
    if (!IsPersistent())
    {
        if (ScriptMapper* mapper = GetScriptMapperIfExists())
            mapper->RemoveShader(*this);
    }
    // RemoveFromList unlinks the front node, which is what ends the loop. The materials are only
    // detached, not destroyed.
    while (!m_Users.IsEmpty())
        m_Users.Front()->RemoveFromList();
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultProperties, "m_DefaultProperties");
    // Compiled only for transfers that remap object references; for other transfer types the
    // branch does not exist and only the default properties follow the base class data.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The shaders this one depends on, so that they are collected with it. Not stored, and
        // values written back are dropped.
        const ScriptMapper* mapper = GetScriptMapperIfExists();
        std::vector<PPtr<Shader>> used;
        for (const auto& dependency : m_Parsed->dependencies)
        {
            Object* found = mapper != nullptr ? mapper->FindShader(dependency.second) : nullptr;
            used.push_back(PPtr<Shader>(dynamic_pptr_cast<Shader*>(found)));
        }
        transfer.Transfer(used, "usedScriptsPPtrHack", 1);
        if (!m_Parsed->fallbackName.empty())
        {
            Object* found = mapper != nullptr ? mapper->FindShader(m_Parsed->fallbackName) : nullptr;
            PPtr<Shader> fallback(dynamic_pptr_cast<Shader*>(found));
            transfer.Transfer(fallback, "m_Fallback", 1);
        }
    }
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(Shader)

void Shader::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Parsing comes first because BuildDefaultProperties dereferences m_Parsed, reading the new
    // form's property sheet and passes.
    Parse(m_Script.data(), m_Script.size());
    BuildDefaultProperties();
}

bool Shader::SetScript(const std::string& text)
{
    m_Script = text;
    SetDirty();
    // Both passes belong to the form that Parse is about to delete, so they are dropped first and
    // found again by BuildDefaultProperties.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    BuildDefaultProperties();
    return m_Parsed != ErrorShader();
}

// Only a shared form is let go. A shader with a form of its own keeps it, and its destructor still
// deletes it.
void Shader::ForgetErrorShader()
{
    if (m_Parsed == ErrorShader())
        m_Parsed = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

// Leaves m_Parsed null, so the caller must give it a new form before using methods that read it.
void Shader::DeleteParsedForm()
{
    if (m_Parsed != ErrorShader())
        delete m_Parsed;
    m_Parsed = nullptr;
}

// Replaces the runtime form and leaves both shadow passes null; SetScript and PostLoadAwake follow
// it with BuildDefaultProperties to fill them again. Every failure ends with m_Parsed on the
// shared error shader.
void Shader::Parse(const char* text, size_t length)
{
    DeleteParsedForm();
    ShaderMessages messages;
    std::unique_ptr<ParserShader> parseTree;
    // The build also fills m_ShaderName, which the messages below print. The parse tree is needed
    // only during the build and is freed right after it.
    m_Parsed = ParseAndBuildShader(text, length, parseTree, messages, &m_ShaderName).release();
    parseTree.reset();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;

    if (m_Parsed == nullptr)
    {
        PrintConsole("Unsupported: %s\n", m_ShaderName.c_str());
        m_Parsed = ErrorShader();
        return;
    }
    // A device without fixed-function passes draws a shader kept only for its shadow passes
    // with the error shader's pass in front.
    if (!GetGraphicsCaps().fixedFunctionPassesCanRun && ErrorShader() != nullptr &&
        !m_Parsed->GetSubShaders().empty() && m_Parsed->GetSubShaders().front()->IsShadowOnly() &&
        !ErrorShader()->GetSubShaders().empty())
    {
        PrintConsole("Unsupported: %s\n", m_ShaderName.c_str());
        m_Parsed->GetSubShaders().front()->AddPassFront(ErrorShader()->GetSubShaders().front()->GetPasses().front());
    }
    // A second kind of failure: a form was built but has no sub-shader to draw with. This shader
    // owns that form, so it is deleted before the shared one takes its place; overwriting the
    // pointer alone would leak it.
    if (m_Parsed->GetSubShaders().empty())
    {
        ErrorString("No valid subshaders in '" + m_ShaderName + "'.shader", GetInstanceID());
        DeleteParsedForm();
        m_Parsed = ErrorShader();
    }
}

void Shader::BuildDefaultProperties()
{
    // PostLoad goes first, so that the sheet and the passes below are read from the form as it
    // leaves them.
    m_Parsed->PostLoad();
    if (const PropertySheet* defaults = m_Parsed->GetPropertySheet())
        m_DefaultProperties.InitFromParsed(*defaults);
    m_ShadowCasterPass = FindPassWithLightMode(*m_Parsed, kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(*m_Parsed, kLightModeShadowCollector);
}

// Sub-shaders and their passes are searched in order and the first match wins; null when there is
// none. The tag's value id is turned back into its name and compared without regard to case, so a
// tag differing from the light mode's name only in case still matches.
Tessarine::Pass* Shader::FindPassWithLightMode(const IntShader& shader, int lightMode)
{
    static const int lightModeTag = ShaderTagToID("LIGHTMODE");
    const char* wanted = GetLightModeName(lightMode);
    for (const auto& subShader : shader.GetSubShaders())
    {
        for (Tessarine::Pass* pass : subShader->GetPasses())
        {
            const auto found = pass->tags.find(lightModeTag);
            if (found != pass->tags.end() && StrICmp(ShaderTagIDToName(found->second).c_str(), wanted) == 0)
                return pass;
        }
    }
    return nullptr;
}

bool Shader::IsSupported() const
{
    // Compares pointers: a failed build leaves exactly the shared error shader here.
    return m_Parsed != ErrorShader();
}

const VertexChannelBindings* Shader::SetPass(int subShaderIndex, int passIndex, const PropertySheet* sheet) const
{
    return m_Parsed->GetSubShaders()[size_t(subShaderIndex)]->GetPasses()[size_t(passIndex)]->Apply(sheet);
}

std::unique_ptr<PropertySheet> Shader::CreatePropertySheet() const
{
    return m_Parsed->CreatePropertySheet();
}

void Shader::AddMaterialUser(ListNode<Vorix::Material>& node)
{
    m_Users.PushBack(node);
}

// Compares ids exactly and returns the lowest matching index, or -1 when no sub-shader carries the
// tag with that value.
int Shader::FindSubShaderByTag(int tagId, int valueId) const
{
    const auto& subShaders = m_Parsed->GetSubShaders();
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        const auto found = subShaders[i]->tags.find(tagId);
        if (found != subShaders[i]->tags.end() && found->second == valueId)
            return int(i);
    }
    return -1;
}

int Shader::GetMaximumLOD() const
{
    return m_Parsed->GetMaximumLOD();
}

void Shader::SetMaximumLOD(int lod)
{
    // An unchanged limit returns early, which also leaves the materials' queue words untouched.
    if (lod == m_Parsed->GetMaximumLOD())
        return;
    m_Parsed->SetMaximumLOD(lod);
    RefreshMaterialQueues();
}

int Shader::GetGlobalMaximumLOD()
{
    return GetGlobalMaximumShaderLOD();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == GetGlobalMaximumShaderLOD())
        return;
    SetGlobalMaximumShaderLOD(lod);
    // PostLoad runs before the refresh because the refresh copies the queue from the parsed form
    // to the materials.
    ForEachLiveShader([](Shader& shader) {
        shader.m_Parsed->PostLoad();
        shader.RefreshMaterialQueues();
    });
}

void Shader::RefreshMaterialQueues()
{
    for (ListNode<Vorix::Material>& node : m_Users)
    {
        Vorix::Material& material = *node.GetData();
        // The added sign bit makes the stored word count as set, so the next refresh does not
        // replace it.
        if (material.GetRenderQueueWord() >= 0)
            material.SetRenderQueueWord(m_Parsed->GetRenderQueue() | kQueueSetOnMaterial);
    }
}

Shader* Shader::GetDefault()
{
    if (DefaultShader() != nullptr)
        return DefaultShader();
    // The constructor may already have put the error shader in m_Parsed; DeleteParsedForm then
    // only clears the pointer, and the shared form is assigned again.
    auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, nullptr, kCreateObjectDefault));
    shader->DeleteParsedForm();
    shader->m_Parsed = ErrorShader();
    shader->BuildDefaultProperties();
    shader->SetHideFlags(kHiddenInternalFlags);
    DefaultShader() = shader;
    return shader;
}

IntShader* Shader::GetErrorShader()
{
    return ErrorShader();
}

void DestroyErrorShader()
{
    // Shaders still alive (the hidden default shader among them) forget the shared form, so
    // that their own destruction cannot delete it a second time.
    ForEachLiveShader([](Shader& shader) { shader.ForgetErrorShader(); });
    // The slot is cleared after the delete, so a Shader constructed later would build a new error
    // shader instead of using a dangling one. The shader-system tables go last, once the form is
    // gone.
    delete ErrorShader();
    ErrorShader() = nullptr;
    CleanupShaderSystem();
}
