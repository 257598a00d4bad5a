// The script mapper: shader lookup by name, with the old names of the built-in shaders, and the
// stored shader list.
#include "Runtime/Misc/ScriptMapper.h"

#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/ManagerContext.h"

namespace
{
// Hide flags whose bits all set mark an internal shader, found only when no other has the name.
constexpr int kInternalHideFlags = kHideAndDontSave;

struct ShaderRename
{
    const char* oldName;
    const char* newName;
};

// Built-in shaders under the names they had before; some old names start with a blank.
constexpr ShaderRename kShaderRenames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Diffuse Fast"},
    {" Decal", "Decal"},
};

// The current name of an old built-in shader name (exact comparison); null for any other.
const char* RenamedShaderName(const std::string& name)
{
    // The blank at the start of an old name counts: " Bumped" gives "Bumped Diffuse", while
    // "Bumped" matches no row. The result points at a string literal, so it stays valid after the
    // call.
    for (const ShaderRename& rename : kShaderRenames)
    {
        if (name == rename.oldName)
            return rename.newName;
    }
    return nullptr;
}

// The shader a reference names, loading it when needed; null when it cannot be loaded or the
// object is not a shader.
Object* ResolveShader(const ShaderReference& shader)
{
    Object* object = PPtrDereference(shader.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(ClassID::Shader) ? object : nullptr;
}

bool IsInternalShader(const Object& shader)
{
    // All the bits must be set; a shader with just some of them still counts as visible.
    return (shader.GetHideFlags() & kInternalHideFlags) == kInternalHideFlags;
}
} // namespace

// Walks every entry of the name without stopping early, so one lookup may load all the shaders
// that share it. Entries with equal names keep their insertion order, and RebuildNameToObject
// inserts by rising instance ID, so the last visible shader is the one with the highest ID. With
// 10 internal and 20 and 30 visible, 30 is found; with 10 alone, 10 is.
Object* ScriptMapper::NameToObjectMap::Find(const std::string& name) const
{
    Object* firstResolved = nullptr;
    Object* lastVisible = nullptr;
    const auto [begin, end] = m_NameToObject.equal_range(name);
    for (auto entry = begin; entry != end; ++entry)
    {
        Object* shader = ResolveShader(entry->second);
        // A reference that does not resolve is passed over, so it cannot hide a usable shader of
        // the same name.
        if (shader == nullptr)
            continue;
        if (firstResolved == nullptr)
            firstResolved = shader;
        if (!IsInternalShader(*shader))
            lastVisible = shader;
    }
    return lastVisible != nullptr ? lastVisible : firstResolved;
}

bool ScriptMapper::NameToObjectMap::Remove(int32_t shaderInstanceID)
{
    const size_t before = m_NameToObject.size();
    // The lookup is keyed by name, so finding an instance ID takes a pass over all of it. Erasing
    // hands back the next entry; stepping on from the erased one would use an invalid iterator.
    for (auto entry = m_NameToObject.begin(); entry != m_NameToObject.end();)
    {
        if (entry->second.GetInstanceID() == shaderInstanceID)
            entry = m_NameToObject.erase(entry);
        else
            ++entry;
    }
    // The stored list must lose the shader too, or the next rebuild would bring its name back.
    m_ObjectToName.erase(ShaderReference::FromInstanceID(shaderInstanceID));
    return m_NameToObject.size() != before;
}

void ScriptMapper::NameToObjectMap::RebuildNameToObject()
{
    // Without this a second read would add to the entries of the first, since a multimap accepts
    // duplicates.
    m_NameToObject.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameToObject.emplace(name, shader);
}

ScriptMapper::ScriptMapper(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
}

Object* ScriptMapper::FindShader(const std::string& name) const
{
    // The name as given goes first, so a shader really stored under an old name wins over the
    // renamed one. The rename is also tried when the name is listed but none of its shaders
    // resolve. "Lightmapped/Glossy" then becomes "Legacy Shaders/Lightmapped/Specular".
    if (Object* shader = m_Shaders.Find(name))
        return shader;
    // One renaming step only: a current name is never renamed again.
    const char* renamed = RenamedShaderName(name);
    return renamed != nullptr ? m_Shaders.Find(renamed) : nullptr;
}

bool ScriptMapper::RemoveShader(const Object& shader)
{
    const bool shrank = m_Shaders.Remove(shader.GetInstanceID());
    // Marked even when the shader was not listed and nothing shrank.
    SetDirty();
    return shrank;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper& GetScriptMapper()
{
    // Returns a reference, so the manager must exist already; code that may run earlier uses
    // GetScriptMapperIfExists and tests for null.
    return *static_cast<ScriptMapper*>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

ScriptMapper* GetScriptMapperIfExists()
{
    return static_cast<ScriptMapper*>(LookupManagerFromContext(ManagerContext::kScriptMapper));
}

ScriptMapperHooks& GetScriptMapperHooks()
{
    // Made on the first call, so a class registration can fill the table without depending on the
    // order in which static objects are initialised.
    static ScriptMapperHooks hooks;
    return hooks;
}

IntShader* FindShaderAndParse(const std::string& name, int32_t* outInstanceID)
{
    Object* shader = GetScriptMapper().FindShader(name);
    // Written before the early return below, so the caller gets 0 for an unknown name and not a
    // stale value.
    if (outInstanceID != nullptr)
        *outInstanceID = shader != nullptr ? shader->GetInstanceID() : 0;
    if (shader == nullptr)
        return nullptr;
    return GetScriptMapperHooks().shaderParsedForm(*shader);
}
