// The build of a runtime shader from shader text: parse, conversion of the parse tree into
// sub-shaders, passes, device state objects and program sets, then fallback resolution.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class GpuProgram;
class IntShader;
class ProgramVariants;
class ShaderMessages;
class SubShader;
struct ParserShader;
struct ParserState;
struct ParserSubProgram;
struct ParserSubShader;
namespace Tessarine
{
class Pass;
class ParserPass;
} // namespace Tessarine

// The runtime shader of the text, or null when the parse failed, reported an error or left no
// sub-shader that runs. parsed receives the parse tree whenever the grammar finished; the name
// written after Shader in the text goes to outShaderName (empty when none was read).
std::unique_ptr<IntShader> ParseAndBuildShader(const char* text, size_t length, std::unique_ptr<ParserShader>& parsed,
                                               ShaderMessages& messages, std::string* outShaderName = nullptr);

std::unique_ptr<IntShader> BuildRuntimeShader(const ParserShader& parsed, ShaderMessages& messages);
std::unique_ptr<SubShader> BuildSubShader(const ParserSubShader& parsed, ShaderMessages& messages);
// A normal pass with one reference, which the caller owns.
Tessarine::Pass* BuildPass(const Tessarine::ParserPass& parsed, ShaderMessages& messages);
void CreatePassStateObjects(Tessarine::Pass& pass, const ParserState& parsed);
// A set with one reference, which the caller owns.
ProgramVariants* BuildProgramVariants(const std::vector<std::unique_ptr<ParserSubProgram>>& list,
                                      ShaderMessages& messages);
// Null for a program text this device leaves out.
std::unique_ptr<GpuProgram> BuildGpuProgram(const ParserSubProgram& parsed, ShaderMessages& messages);
