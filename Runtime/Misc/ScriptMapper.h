// The script mapper: the global manager that finds shaders by name at run time, also under the
// names the built-in shaders had before they were renamed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Graphics/UnbuiltClass.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/HookTable.h"

class IntShader;

class ScriptMapper : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(ScriptMapper, GlobalGameManager)

public:
    // Orders shader references by the instance ID they hold.
    struct InstanceIDLess
    {
        bool operator()(const ShaderReference& a, const ShaderReference& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };

    // The stored shader list ("m_ObjectToName": one name per shader, by instance ID) and the
    // name lookup rebuilt from it after every read (several shaders may share a name).
    class NameToObjectMap
    {
    public:
        using ObjectToName = std::map<ShaderReference, std::string, InstanceIDLess>;
        using NameToObject = std::multimap<std::string, ShaderReference>;

        static const char* GetTypeString() { return "NameToObjectMap"; }

        // The shader of the name, null when none resolves: the last loadable one that is not
        // internal, else the first loadable one.
        Object* Find(const std::string& name) const;
        // Forgets the shader; true when the name lookup lost entries.
        bool Remove(int32_t shaderInstanceID);

        const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

        template <class TransferFunction> void Transfer(TransferFunction& transfer);

    private:
        void RebuildNameToObject();

        ObjectToName m_ObjectToName;
        NameToObject m_NameToObject;
    };

    ScriptMapper(BaseAllocator* allocator, ObjectCreationMode mode);

    // Unused-asset unloading does not scan the mapper: it would keep every shader alive.
    bool SkipsReferenceScan() const override { return true; }

    // The shader of the name, or of its current name when the name is an old built-in one;
    // null when none. Shaders are engine objects of class Shader.
    Object* FindShader(const std::string& name) const;
    // Forgets the shader and marks the mapper dirty; true when the name lookup shrank.
    bool RemoveShader(const Object& shader);

    const NameToObjectMap& GetShaders() const { return m_Shaders; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    NameToObjectMap m_Shaders;
};

ScriptMapper& GetScriptMapper();
// Null before the global managers are loaded.
ScriptMapper* GetScriptMapperIfExists();

// The parsed form of the shader of the name, parsing its text first when that still waits;
// the shader's instance ID goes to outInstanceID (0 when no shader has the name).
IntShader* FindShaderAndParse(const std::string& name, int32_t* outInstanceID = nullptr);

// What the script mapper asks of the shader class, which fills it in its class registration;
// until then FindShaderAndParse finds no parsed form.
struct ScriptMapperHooks : HookTable
{
    ScriptMapperHooks() : HookTable("ScriptMapperHooks") {}

    // The parsed form of a shader object.
    Hook<IntShader*(Object& shader)> shaderParsedForm{*this, "shaderParsedForm"};
};
ScriptMapperHooks& GetScriptMapperHooks();

template <class TransferFunction> void ScriptMapper::NameToObjectMap::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The references are visited on copies: the keys and the name lookup stay as they are.
        for (const auto& entry : m_ObjectToName)
        {
            ShaderReference shader = entry.first;
            transfer.Transfer(shader, "first");
        }
        return;
    }
    // Reading keeps the first name of a shader stored twice (the map's insert keeps the key).
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if constexpr (TransferFunction::IsReading())
        RebuildNameToObject();
}

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}
