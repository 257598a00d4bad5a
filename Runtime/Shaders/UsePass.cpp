// Resolving a UsePass to the passes of the shader it names.
#include "Runtime/Shaders/UsePass.h"

#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/SubShader.h"

namespace Tessarine
{
namespace
{
// Shader names longer than this are cut, as the name buffer holds no more.
constexpr size_t kMaxShaderPartLength = 255;
} // namespace

bool UsePass::Resolve(std::vector<Pass*>& passes, std::vector<int>& referencedShaders, ShaderMessages& messages)
{
    const size_t slash = m_UsePassName.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        messages.Add("UsePass: unable to separate shader/passname part in '" + m_UsePassName + "'", -1, false, true);
        return false;
    }
    const std::string shaderPart = m_UsePassName.substr(0, std::min(slash, kMaxShaderPartLength));
    const std::string passPart = m_UsePassName.substr(slash + 1);

    int32_t instanceID = 0;
    IntShader* shader = FindShaderByName(shaderPart, &instanceID);
    if (shader == nullptr)
        return false;
    if (instanceID != 0)
        referencedShaders.push_back(instanceID);
    passes.clear();
    if (!shader->GetSubShaders().empty())
        shader->GetSubShaders().front()->FindPassesByName(passPart, passes);
    return true;
}
} // namespace Tessarine
