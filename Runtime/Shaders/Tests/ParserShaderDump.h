// Compact text dumps of parse trees for the tests: every state block is written as the
// fields that differ from the defaults, so expected trees stay short.
#pragma once

#include <string>

struct ParserShader;
struct ParserState;
struct ParserTexEnv;

std::string DumpParserShader(const ParserShader& shader);
std::string DumpParserState(const ParserState& state);
std::string DumpParserTexEnv(const ParserTexEnv& stage);
