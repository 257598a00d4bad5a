// A pass that names passes of another shader ("Shader/PASSNAME"); the runtime shader replaces
// it with the passes it finds when fallbacks are resolved.
#pragma once

#include "Runtime/Shaders/Pass.h"

#include <string>

namespace Tessarine
{
class UsePass : public Pass
{
public:
    explicit UsePass(std::string usePassName) : Pass(kUsePass), m_UsePassName(std::move(usePassName)) {}

    bool Resolve(std::vector<Pass*>& passes, std::vector<int>& referencedShaders, ShaderMessages& messages) override;

    const std::string& GetUsePassName() const { return m_UsePassName; }

private:
    std::string m_UsePassName;
};
} // namespace Tessarine
